// What every DBGp reply parser shares: loading a reply as an XML document,
// the conversions of attribute values, the result codes of a parse, the words
// of the protocol as enumerations, and the three records that replies nest
// (stack frame, breakpoint, property).
//
// Text: Xdebug declares iso-8859-1 but writes attribute values as raw UTF-8,
// so a reply is read as UTF-8 whatever it declares (and whatever the locale);
// only bytes that are not valid UTF-8 are read by their declared encoding.
// Decoded base64 content becomes text as UTF-8, else as Latin-1, so no byte
// is lost.
//
// Memory: a property's value stays bytes (DbgpValueClass) until it is shown,
// and a long text of a reply is not copied into the document as text: a
// value of megabytes would take four bytes a character as a wxString.
//
// Failures: nothing here throws or writes to the log; a failed parse is a
// false result and a DbgpParseError, and a record may then be partly filled.
// Threads: no state; any thread (the listener's, in the program).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>
#include <wx/xml/xml.h>

namespace qvn {

// The result of a parse.
enum DbgpParseError {
    DBGP_PARSE_ERROR_NONE = 0,       // parsed
    DBGP_PARSE_ERROR_XML = 1,        // not an XML document
    DBGP_PARSE_ERROR_STRUCTURE = 2,  // another root, a required child missing, or nested too deep
    DBGP_PARSE_ERROR_ATTRIBUTE = 3,  // a required attribute missing
};

enum DbgpStatus {
    DBGP_STATUS_UNKNOWN = 0,
    DBGP_STATUS_STARTING = 1,
    DBGP_STATUS_STOPPING = 2,
    DBGP_STATUS_STOPPED = 3,
    DBGP_STATUS_RUNNING = 4,
    DBGP_STATUS_BREAK = 5,
};

enum DbgpReason {
    DBGP_REASON_UNKNOWN = 0,
    DBGP_REASON_OK = 1,
    DBGP_REASON_ERROR = 2,
    DBGP_REASON_ABORTED = 3,
    DBGP_REASON_EXCEPTION = 4,
};

enum DbgpFeature {
    DBGP_FEATURE_UNKNOWN = 0,
    DBGP_FEATURE_LANGUAGE_SUPPORTS_THREADS = 1,
    DBGP_FEATURE_LANGUAGE_NAME = 2,
    DBGP_FEATURE_LANGUAGE_VERSION = 3,
    DBGP_FEATURE_ENCODING = 4,
    DBGP_FEATURE_PROTOCOL_VERSION = 5,
    DBGP_FEATURE_DATA_ENCODING = 6,
    DBGP_FEATURE_BREAKPOINT_LANGUAGES = 7,
    DBGP_FEATURE_BREAKPOINT_TYPES = 8,
    DBGP_FEATURE_MULTIPLE_SESSIONS = 9,
    DBGP_FEATURE_MAX_CHILDREN = 10,
    DBGP_FEATURE_MAX_DATA = 11,
    DBGP_FEATURE_MAX_DEPTH = 12,
};

// The protocol's words, in the order of their enumeration values from 1 up
// (index 0 is the unknown word's place and holds an empty text).
constexpr const char* DBGP_STATUS_WORDS[] = {"", "starting", "stopping", "stopped", "running", "break"};
constexpr const char* DBGP_REASON_WORDS[] = {"", "ok", "error", "aborted", "exception"};
constexpr const char* DBGP_FEATURE_WORDS[] = {
    "", "language_supports_threads", "language_name", "language_version", "encoding",
    "protocol_version", "data_encoding", "breakpoint_languages", "breakpoint_types",
    "multiple_sessions", "max_children", "max_data", "max_depth"};

// Property elements nested deeper than this fail with STRUCTURE (the debugger
// asks for a max_depth of at most 10).
constexpr int DBGP_MAX_PROPERTY_DEPTH = 64;

// The message bytes as text: UTF-8 when they are valid UTF-8, else in the
// encoding their XML declaration names, else Latin-1.
wxString DbgpTextFromBytes(const std::string& bytes);
// The same; isUtf8 tells whether the bytes were valid UTF-8 (then they are
// the UTF-8 form of the text as they stand).
wxString DbgpTextFromBytes(const std::string& bytes, bool& isUtf8);

// Loads the reply as UTF-8, its declaration overridden, with log output
// suppressed. False with XML when it is no document, with STRUCTURE when the
// root's name is not expectedRoot (compared without regard to case).
bool DbgpLoadDocument(const wxString& reply, const wxString& expectedRoot, wxXmlDocument& document,
                      DbgpParseError& error);
// The same from the reply's UTF-8 bytes.
bool DbgpLoadDocumentUtf8(std::string bytes, const wxString& expectedRoot, wxXmlDocument& document,
                          DbgpParseError& error);

// Whether the attribute exists; its value in value (empty when missing).
bool DbgpTextAttribute(const wxXmlNode* node, const wxString& name, wxString& value);
// A base-10 number above 0, else 0 (missing, a word, 0 or negative).
void DbgpIntAttribute(const wxXmlNode* node, const wxString& name, int& value);
// True exactly when the attribute is a base-10 number above 0.
void DbgpBoolAttribute(const wxXmlNode* node, const wxString& name, bool& value);
// The first child element of that name (any case), or null with STRUCTURE.
wxXmlNode* DbgpChildElement(const wxXmlNode* node, const wxString& name, DbgpParseError& error);
// A value as the engine sent it: the UTF-8 form of an element's text, or the
// bytes its base64 content decodes to. Held as bytes and made text only when
// shown, and then only as much as is shown; copies share the bytes, which
// never change once made (so copies may be read on any thread).
class DbgpValueClass {
public:
    DbgpValueClass() = default;
    // The text's UTF-8 form.
    DbgpValueClass(const wxString& text);  // NOLINT: a text is a value
    DbgpValueClass(const char* text);      // NOLINT
    // The bytes as they stand (decoded base64 content).
    static DbgpValueClass FromBytes(std::string bytes);

    bool empty() const { return !Data || Data->empty(); }
    const std::string& Bytes() const;
    // The value as text: UTF-8 when the bytes are valid UTF-8, else Latin-1.
    wxString Text() const;
    // The first count characters of Text(), made from the bytes they take.
    wxString Head(size_t count) const;

private:
    std::shared_ptr<const std::string> Data;
    bool IsUtf8 = true;
};

// The element's text content, base64-decoded when base64 is set.
void DbgpNodeContent(const wxXmlNode* node, wxString& content, bool base64);
// The same as a value: a long text is decoded from the reply's bytes, and
// never made text.
void DbgpNodeValue(const wxXmlNode* node, DbgpValueClass& value, bool base64);
// Strict standard base64 (a blank, a line break or a character beyond ASCII
// fails it); empty when decoding fails.
std::string DbgpBase64Decode(const wxString& text);
std::string DbgpBase64Decode(const char* text, size_t length);
// Bytes as text: UTF-8 when valid, else Latin-1.
wxString DbgpBytesToText(const std::string& bytes);

// The word compared without regard to case; 0 (unknown) when no word matches.
DbgpStatus DbgpStatusFromString(const wxString& word);
DbgpReason DbgpReasonFromString(const wxString& word);
DbgpFeature DbgpFeatureFromString(const wxString& word);

// One stack frame of a stack_get reply.
class DbgpStackClass {
public:
    DbgpStackClass();
    // Fails with ATTRIBUTE without "type" or "filename".
    bool FromXml(const wxXmlNode* node, DbgpParseError& error);

    int Level;
    wxString Type;
    wxString FileName;  // the engine's file URI
    int LineNumber;
    wxString Where;
    wxString CmdBegin;
    wxString CmdEnd;
};

// One breakpoint of a breakpoint_get or breakpoint_list reply.
class DbgpBreakpointClass {
public:
    DbgpBreakpointClass();
    // Fails with ATTRIBUTE without "id", "type" or "state". Leaves error as it
    // is on success (the reply parser sets it).
    bool FromXml(const wxXmlNode* node, DbgpParseError& error);

    wxString BreakpointId;
    wxString BreakpointType;
    bool IsEnabled;
    wxString Filename;
    int LineNumber;
    wxString Function;
    wxString Exception;
    int HitValue;
    wxString HitCondition;  // empty when none was set (Xdebug then omits it)
    int HitCount;
    wxString Expression;  // base64-decoded content of the "expression" child
};

// One variable or value, with its members.
class DbgpPropertyClass {
public:
    DbgpPropertyClass();
    // Fails with ATTRIBUTE without "type", here or in any nested property
    // (the members read so far stay), and with STRUCTURE when properties nest
    // deeper than DBGP_MAX_PROPERTY_DEPTH. depth is this element's nesting.
    bool FromXml(const wxXmlNode* node, DbgpParseError& error, int depth = 0);

    wxString Name;
    wxString FullName;  // the expression that names it in a later property_get
    wxString DataType;
    wxString Facet;
    wxString ClassName;
    bool HasChildren;
    int Size;
    int Page;
    int PageSize;
    int Address;
    wxString Key;
    wxString Encoding;
    int NumChildren;
    DbgpValueClass Value;  // decoded when Encoding is exactly "base64"
    std::vector<DbgpPropertyClass> ChildProperties;
};

}  // namespace qvn
