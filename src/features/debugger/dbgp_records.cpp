/*
 * Turns the text of a DBGp reply into an XML tree and reads typed records from its nodes. A load
 * first cuts texts above 64 KiB out of the bytes, lets wxXmlDocument parse what remains, then
 * hangs nodes in the tree that point back into the reply. The record readers walk that tree
 * through the attribute and child helpers, and values go through DbgpNodeValue, which knows both
 * kinds of text node. Nothing throws on bad input by design: failures come back as false with a
 * DbgpParseError, and optional data falls back to empty, 0 or false.
 */
#include "features/debugger/dbgp_records.h"

#include <cstring>
#include <string>
#include <vector>

#include <climits>

#include <wx/base64.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/strconv.h>

#include "project/files/file_contents.h"
#include "project/text/string_conversions.h"

namespace qvn {

namespace {

// The value of the encoding pseudo-attribute of a leading XML declaration,
// empty when there is none.
std::string DeclaredEncoding(const std::string& bytes) {
    if (bytes.compare(0, 5, "<?xml") != 0) {
        return std::string();
    }
    size_t end = bytes.find("?>");
    // Both offsets must lie inside the declaration: an "encoding" found after the closing "?>"
    // belongs to the document's content and is not taken.
    size_t at = bytes.find("encoding", 5);
    if (end == std::string::npos || at == std::string::npos || at > end) {
        return std::string();
    }
    size_t open = bytes.find_first_of("\"'", at);
    if (open == std::string::npos || open > end) {
        return std::string();
    }
    // The value ends at the same quote character that opened it, so both encoding="X" and
    // encoding='X' give X.
    size_t close = bytes.find(bytes[open], open + 1);
    if (close == std::string::npos || close > end) {
        return std::string();
    }
    return bytes.substr(open + 1, close - open - 1);
}

// The UTF-8 form of a valid byte sequence, or false.
bool FromValidUtf8(const std::string& bytes, wxString& text) {
    // FromUTF8 gives an empty string for an invalid sequence, so an empty result counts as failure
    // unless the input was empty too.
    text = wxString::FromUTF8(bytes.data(), bytes.size());
    return bytes.empty() || !text.empty();
}

// A word's index in the table is its enum value, so table and enum must keep the same order. Slot
// 0 is not compared: it is the result for a word that matches nothing, including an empty or
// missing one.
template <typename E, size_t N>
E EnumFromWord(const wxString& word, const char* const (&words)[N]) {
    for (size_t i = 1; i < N; ++i) {
        if (word.IsSameAs(words[i], false)) {
            return static_cast<E>(i);
        }
    }
    return static_cast<E>(0);
}

// Reads a required text attribute; false with ATTRIBUTE when it is missing.
bool RequiredAttribute(const wxXmlNode* node, const char* name, wxString& value, DbgpParseError& error) {
    if (!DbgpTextAttribute(node, name, value)) {
        error = DBGP_PARSE_ERROR_ATTRIBUTE;
        return false;
    }
    return true;
}

// The type test comes first because text and comment nodes also stand among the children of an
// element.
bool IsElementNamed(const wxXmlNode* node, const wxString& name) {
    return node->GetType() == wxXML_ELEMENT_NODE && node->GetName().IsSameAs(name, false);
}

}  // namespace

// Latin-1 gives each byte a character, so the fallback keeps the length of the input and cannot
// reject it.
wxString DbgpBytesToText(const std::string& bytes) {
    wxString text;
    if (FromValidUtf8(bytes, text)) {
        return text;
    }
    return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}

wxString DbgpTextFromBytes(const std::string& bytes) {
    bool isUtf8 = false;
    return DbgpTextFromBytes(bytes, isUtf8);
}

// Tries UTF-8 first, then the encoding the XML declaration names, then Latin-1. isUtf8 tells the
// caller whether the first attempt held; it is true for empty input.
wxString DbgpTextFromBytes(const std::string& bytes, bool& isUtf8) {
    wxString text;
    isUtf8 = FromValidUtf8(bytes, text);
    if (isUtf8) {
        return text;
    }
    std::string declared = DeclaredEncoding(bytes);
    if (!declared.empty()) {
        wxLogNull quiet;
        wxCSConv conversion(declared);
        if (conversion.IsOk()) {
            text = wxString(bytes.data(), conversion, bytes.size());
            // An empty result means the bytes do not fit the declared encoding, so the Latin-1
            // fallback below takes over.
            if (!text.empty()) {
                return text;
            }
        }
    }
    return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}

bool DbgpLoadDocument(const wxString& reply, const wxString& expectedRoot, wxXmlDocument& document,
                      DbgpParseError& error) {
    return DbgpLoadDocumentUtf8(WxToChar(reply), expectedRoot, document, error);
}

namespace {

// wxXmlDocument gets a long text from expat in pieces and appends each by
// copying the text so far: a value of megabytes took minutes. Such texts are
// cut out before the parse, each replaced by a mark, and after it the mark's
// node gives way to a node that points into the reply's bytes (the text is
// never copied, nor made a wxString).
constexpr size_t LONG_TEXT_BYTES = 64 * 1024;
const char LONG_TEXT_MARK[] = "qvn-long-text-";

// Where a long text lies in the reply.
struct LongTextClass {
    size_t Offset;
    size_t Length;
};

// A text or CDATA node whose text is a stretch of the reply's bytes, shared
// with the other long texts of the same reply.
class DbgpBytesNodeClass : public wxXmlNode {
public:
    // The base class gets an empty text, so GetContent on this node returns nothing; readers have
    // to use Data and Length. The shared pointer keeps the reply's bytes alive as long as a node
    // points into them.
    DbgpBytesNodeClass(wxXmlNodeType type, std::shared_ptr<const std::string> reply, const LongTextClass& text)
        : wxXmlNode(type, wxString()), Reply(std::move(reply)), Text(text) {}

    const char* Data() const { return Reply->data() + Text.Offset; }
    size_t Length() const { return Text.Length; }

private:
    std::shared_ptr<const std::string> Reply;
    LongTextClass Text;
};

// Copies the bytes into rest with every long text (a CDATA section's, or
// character data without entities) replaced by its mark; their places in the
// bytes. rest stays empty when there is none.
std::vector<LongTextClass> CutLongTexts(const std::string& bytes, std::string& rest) {
    std::vector<LongTextClass> texts;
    size_t copied = 0;
    // Appends the bytes since the previous cut, then a mark that carries the index of the text in
    // texts. With a first text from 100 to 70100, rest receives bytes 0 to 99 and
    // "qvn-long-text-0", and copying resumes at 70100.
    auto cut = [&](size_t from, size_t to) {
        if (texts.empty()) {
            rest.reserve(bytes.size() / 4);
        }
        rest.append(bytes, copied, from - copied);
        rest += LONG_TEXT_MARK + std::to_string(texts.size());
        texts.push_back({from, to - from});
        copied = to;
    };
    static const std::string CDATA = "<![CDATA[";
    // Offset just behind the last tag, where character data may begin; npos before the first tag
    // and after a CDATA section, so text that follows such a section directly stays in place.
    size_t textStart = std::string::npos;
    for (size_t at = bytes.find('<'); at != std::string::npos; at = bytes.find('<', at + 1)) {
        // A bytes node is read without expanding entities, so text with an '&' is left to the
        // parser. The limit is exclusive: exactly 65536 bytes stay.
        if (textStart != std::string::npos && at - textStart > LONG_TEXT_BYTES &&
            std::memchr(bytes.data() + textStart, '&', at - textStart) == nullptr) {
            cut(textStart, at);
        }
        textStart = std::string::npos;
        if (bytes.compare(at, CDATA.size(), CDATA) == 0) {
            size_t end = bytes.find("]]>", at + CDATA.size());
            // An unterminated section ends the scan; the rest of the bytes is kept as it is, so
            // that the parser can reject it.
            if (end == std::string::npos) {
                break;
            }
            if (end - at - CDATA.size() > LONG_TEXT_BYTES) {
                cut(at + CDATA.size(), end);
            }
            // Jumps over the section, because a '<' inside CDATA is plain text and must not be
            // taken for a tag.
            at = end;
            continue;
        }
        size_t close = bytes.find('>', at);
        if (close == std::string::npos) {
            break;
        }
        textStart = close + 1;
        at = close;
    }
    if (!texts.empty()) {
        rest.append(bytes, copied, std::string::npos);
    }
    return texts;
}

// The index a node's mark names; false when the node holds no mark.
bool LongTextIndex(const wxXmlNode* node, size_t count, size_t& index) {
    const wxXmlNodeType type = node->GetType();
    unsigned long number = 0;
    // The number starts right behind the prefix; sizeof counts the terminating zero, hence the
    // minus one. ToULong accepts digits to the end of the text only, and an index beyond the texts
    // that were cut is refused.
    if ((type != wxXML_TEXT_NODE && type != wxXML_CDATA_SECTION_NODE) ||
        !node->GetContent().StartsWith(LONG_TEXT_MARK) ||
        !node->GetContent().Mid(sizeof(LONG_TEXT_MARK) - 1).ToULong(&number) || number >= count) {
        return false;
    }
    index = number;
    return true;
}

// Puts the texts CutLongTexts took back: each node that holds a mark is
// replaced by a bytes node for its text.
void RestoreLongTexts(wxXmlNode* node, const std::shared_ptr<const std::string>& reply,
                      const std::vector<LongTextClass>& texts) {
    // Siblings are handled by the loop and children by recursion, so stack use grows with the
    // nesting of the reply and not with its number of elements.
    while (node) {
        size_t index = 0;
        wxXmlNode* parent = node->GetParent();
        if (parent && LongTextIndex(node, texts.size(), index)) {
            wxXmlNode* bytes = new DbgpBytesNodeClass(node->GetType(), reply, texts[index]);
            // The new node goes in while the old one still marks the place. RemoveChild only
            // detaches, so the old node is deleted here, and the walk goes on from the new one,
            // whose next sibling is still valid.
            parent->InsertChildAfter(bytes, node);
            parent->RemoveChild(node);
            delete node;
            node = bytes;
        }
        RestoreLongTexts(node->GetChildren(), reply, texts);
        node = node->GetNext();
    }
}

// The first text or CDATA child, as wxXmlNode::GetNodeContent reads it.
const wxXmlNode* ContentNode(const wxXmlNode* node) {
    // Gives null for an element without text, which DbgpNodeValue reads as an empty value.
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE) {
            return child;
        }
    }
    return nullptr;
}

// Declares the text UTF-8, which it is now, whatever it said.
void DeclareUtf8(std::string& bytes) {
    // The old declaration is replaced whole. Had it still named ISO-8859-1, the parser would
    // decode the UTF-8 bytes a second time and garble every non-ASCII character.
    if (bytes.compare(0, 5, "<?xml") == 0) {
        size_t end = bytes.find("?>");
        if (end != std::string::npos) {
            bytes.replace(0, end + 2, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        }
    }
}

}  // namespace

bool DbgpLoadDocumentUtf8(std::string bytes, const wxString& expectedRoot, wxXmlDocument& document,
                          DbgpParseError& error) {
    auto reply = std::make_shared<std::string>(std::move(bytes));
    std::string rest;
    const std::vector<LongTextClass> longTexts = CutLongTexts(*reply, rest);
    // With long texts the parser sees rest, and only rest is changed by DeclareUtf8. The reply
    // must stay untouched then, since the offsets in longTexts count from its first byte and a
    // declaration of another length would shift them.
    std::string& parsed = longTexts.empty() ? *reply : rest;
    DeclareUtf8(parsed);
    wxMemoryInputStream stream(parsed.data(), parsed.size());
    bool loaded;
    {
        // A broken reply must not reach the user's log.
        wxLogNull quiet;
        // Without the flag for keeping whitespace, blank text between elements makes no nodes, so
        // indentation before a CDATA section is not mistaken for the content of its element.
        loaded = !parsed.empty() && document.Load(stream, "UTF-8", wxXMLDOC_NONE) && document.GetRoot();
    }
    if (loaded && !longTexts.empty()) {
        RestoreLongTexts(document.GetRoot(), reply, longTexts);
    }
    if (!loaded) {
        error = DBGP_PARSE_ERROR_XML;
        return false;
    }
    // On a wrong root the function returns false, but document keeps the parsed tree.
    if (!document.GetRoot()->GetName().IsSameAs(expectedRoot, false)) {
        error = DBGP_PARSE_ERROR_STRUCTURE;
        return false;
    }
    return true;
}

// Clearing first keeps a value from an earlier read from surviving when the attribute is missing.
// An attribute that is present but empty gives true. Unlike element names, attribute names must
// match in case.
bool DbgpTextAttribute(const wxXmlNode* node, const wxString& name, wxString& value) {
    value.clear();
    return node->GetAttribute(name, &value);
}

// Accepts 1 to INT_MAX and turns anything else into 0: a missing attribute, "-1", "12abc" or
// "2147483648". A caller therefore cannot tell a missing number from a 0.
void DbgpIntAttribute(const wxXmlNode* node, const wxString& name, int& value) {
    wxString text;
    long number = 0;
    value = 0;
    if (DbgpTextAttribute(node, name, text) && text.ToLong(&number, 10) && number > 0 && number <= INT_MAX) {
        value = static_cast<int>(number);
    }
}

// True for a positive number only: "1" gives true, while "0", "true" or a missing attribute gives
// false.
void DbgpBoolAttribute(const wxXmlNode* node, const wxString& name, bool& value) {
    int number = 0;
    DbgpIntAttribute(node, name, number);
    value = number > 0;
}

// Looks at direct children only and returns the first match, which the document still owns. error
// is written only when there is none.
wxXmlNode* DbgpChildElement(const wxXmlNode* node, const wxString& name, DbgpParseError& error) {
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        if (IsElementNamed(child, name)) {
            return child;
        }
    }
    error = DBGP_PARSE_ERROR_STRUCTURE;
    return nullptr;
}

DbgpValueClass::DbgpValueClass(const wxString& text) : Data(std::make_shared<const std::string>(WxToChar(text))) {}

// text must be a zero-terminated string and not null.
DbgpValueClass::DbgpValueClass(const char* text) : Data(std::make_shared<const std::string>(text)) {}

DbgpValueClass DbgpValueClass::FromBytes(std::string bytes) {
    DbgpValueClass value;
    // Checked before the bytes are moved away, and kept so that Head need not scan the whole value
    // again.
    value.IsUtf8 = IsValidUtf8(bytes.data(), bytes.size());
    value.Data = std::make_shared<const std::string>(std::move(bytes));
    return value;
}

// A default-made value holds no bytes; the shared empty string lets callers use the reference
// without a test.
const std::string& DbgpValueClass::Bytes() const {
    static const std::string none;
    return Data ? *Data : none;
}

// Converts all the bytes again on each call, which is costly for a large value; Head exists for
// previews.
wxString DbgpValueClass::Text() const {
    return DbgpBytesToText(Bytes());
}

// Returns up to count characters without converting the whole value. With count 100, up to 403
// bytes are converted whole and shortened, since 403 / 4 is 100; from 404 on only the start is
// read.
wxString DbgpValueClass::Head(size_t count) const {
    const std::string& bytes = Bytes();
    // A character takes at most four bytes: a short value is made whole.
    if (bytes.size() / 4 <= count) {
        return Text().Left(count);
    }
    if (!IsUtf8) {
        // One byte is one character here, and the check above ensures the value has more than
        // count bytes.
        return wxString(bytes.data(), wxConvISO8859_1, count);
    }
    size_t end = 0;
    // Bytes of the form 10xxxxxx continue a character; any other starts one. The loop stops at the
    // start of character count + 1, so none is split: for a value starting "aéb" and count 2 it
    // stops at offset 3, behind the two bytes of "é".
    for (size_t characters = 0; end < bytes.size() && characters <= count; ++end) {
        if ((static_cast<unsigned char>(bytes[end]) & 0xC0) != 0x80 && ++characters > count) {
            break;
        }
    }
    wxString head = wxString::FromUTF8(bytes.data(), end);
    return !head.empty() ? head : wxString(bytes.data(), wxConvISO8859_1, count);
}

void DbgpNodeValue(const wxXmlNode* node, DbgpValueClass& value, bool base64) {
    const wxXmlNode* content = ContentNode(node);
    // The cast of a null content gives null too. A bytes node must be recognised before GetContent
    // is used, as that would be empty for it.
    const auto* bytes = dynamic_cast<const DbgpBytesNodeClass*>(content);
    if (base64 && bytes) {
        value = DbgpValueClass::FromBytes(DbgpBase64Decode(bytes->Data(), bytes->Length()));
    } else if (base64) {
        value = DbgpValueClass::FromBytes(DbgpBase64Decode(content ? content->GetContent() : wxString()));
    } else if (bytes) {
        value = DbgpValueClass::FromBytes(std::string(bytes->Data(), bytes->Length()));
    } else {
        value = DbgpValueClass(content ? content->GetContent() : wxString());
    }
}

void DbgpNodeContent(const wxXmlNode* node, wxString& content, bool base64) {
    DbgpValueClass value;
    DbgpNodeValue(node, value, base64);
    content = value.Text();
}

std::string DbgpBase64Decode(const wxString& text) {
    std::string ascii;
    ascii.reserve(text.length());
    for (wxUniChar c : text) {
        // Base64 is pure ASCII, so one foreign character makes the whole text undecodable.
        if (!c.IsAscii()) {
            return std::string();
        }
        ascii += static_cast<char>(c.GetValue());
    }
    return DbgpBase64Decode(ascii.data(), ascii.size());
}

std::string DbgpBase64Decode(const char* text, size_t length) {
    if (length == 0) {
        return std::string();
    }
    // Straight into the result: a value of megabytes is not copied on the way.
    std::string decoded(wxBase64DecodedSize(length), '\0');
    // The buffer has the largest size the input can need; padding makes the result shorter. Eight
    // characters with one '=' get 6 bytes, of which 5 are filled, and the resize drops the last.
    // Strict mode refuses whitespace as well, and a failure gives the same empty string as empty
    // input.
    const size_t size = wxBase64Decode(&decoded[0], decoded.size(), text, length, wxBase64DecodeMode_Strict);
    if (size == wxCONV_FAILED) {
        return std::string();
    }
    decoded.resize(size);
    return decoded;
}

// A word outside the table gives the value 0 instead of an error, so a reply with an unknown
// status can still be read.
DbgpStatus DbgpStatusFromString(const wxString& word) {
    return EnumFromWord<DbgpStatus>(word, DBGP_STATUS_WORDS);
}

DbgpReason DbgpReasonFromString(const wxString& word) {
    return EnumFromWord<DbgpReason>(word, DBGP_REASON_WORDS);
}

DbgpFeature DbgpFeatureFromString(const wxString& word) {
    return EnumFromWord<DbgpFeature>(word, DBGP_FEATURE_WORDS);
}

DbgpStackClass::DbgpStackClass() : Level(0), LineNumber(0) {}

// Only type and filename are required. Level and line number fall back to 0, so a missing level
// looks like level 0.
bool DbgpStackClass::FromXml(const wxXmlNode* node, DbgpParseError& error) {
    DbgpIntAttribute(node, "level", Level);
    if (!RequiredAttribute(node, "type", Type, error) || !RequiredAttribute(node, "filename", FileName, error)) {
        return false;
    }
    DbgpIntAttribute(node, "lineno", LineNumber);
    DbgpTextAttribute(node, "where", Where);
    DbgpTextAttribute(node, "cmdbegin", CmdBegin);
    DbgpTextAttribute(node, "cmdend", CmdEnd);
    return true;
}

DbgpBreakpointClass::DbgpBreakpointClass() : IsEnabled(false), LineNumber(0), HitValue(0), HitCount(0) {}

bool DbgpBreakpointClass::FromXml(const wxXmlNode* node, DbgpParseError& error) {
    wxString state;
    // The reads stop at the first missing attribute, and the fields read before it stay filled.
    if (!RequiredAttribute(node, "id", BreakpointId, error) ||
        !RequiredAttribute(node, "type", BreakpointType, error) || !RequiredAttribute(node, "state", state, error)) {
        return false;
    }
    IsEnabled = state.IsSameAs("enabled", false);
    DbgpTextAttribute(node, "filename", Filename);
    DbgpIntAttribute(node, "lineno", LineNumber);
    DbgpTextAttribute(node, "function", Function);
    DbgpTextAttribute(node, "exception", Exception);
    DbgpIntAttribute(node, "hit_value", HitValue);
    DbgpIntAttribute(node, "hit_count", HitCount);
    // Xdebug writes hit_condition only when one was set.
    DbgpTextAttribute(node, "hit_condition", HitCondition);
    // The expression is optional, and DbgpChildElement writes an error when it finds none; the
    // scratch variable keeps that from the caller's error.
    DbgpParseError ignored = DBGP_PARSE_ERROR_NONE;
    if (const wxXmlNode* expression = DbgpChildElement(node, "expression", ignored)) {
        // Decoded as base64 without looking at an encoding attribute; text that is not valid
        // base64 leaves Expression empty.
        DbgpNodeContent(expression, Expression, true);
    }
    return true;
}

DbgpPropertyClass::DbgpPropertyClass()
    : HasChildren(false), Size(0), Page(0), PageSize(0), Address(0), NumChildren(0) {}

bool DbgpPropertyClass::FromXml(const wxXmlNode* node, DbgpParseError& error, int depth) {
    // Bounds the recursion below, so a deeply nested reply ends in an error and not in an
    // exhausted stack.
    if (depth >= DBGP_MAX_PROPERTY_DEPTH) {
        error = DBGP_PARSE_ERROR_STRUCTURE;
        return false;
    }
    if (!RequiredAttribute(node, "type", DataType, error)) {
        return false;
    }
    DbgpTextAttribute(node, "name", Name);
    DbgpTextAttribute(node, "fullname", FullName);
    DbgpTextAttribute(node, "facet", Facet);
    DbgpTextAttribute(node, "classname", ClassName);
    DbgpBoolAttribute(node, "children", HasChildren);
    DbgpIntAttribute(node, "size", Size);
    DbgpIntAttribute(node, "page", Page);
    DbgpIntAttribute(node, "pagesize", PageSize);
    DbgpIntAttribute(node, "address", Address);
    DbgpTextAttribute(node, "key", Key);
    DbgpTextAttribute(node, "encoding", Encoding);
    DbgpIntAttribute(node, "numchildren", NumChildren);
    // Encoding has to be read before this, as it decides how the content is taken. The comparison
    // minds case, so "BASE64" would be kept as plain text.
    DbgpNodeValue(node, Value, Encoding == "base64");
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        if (!IsElementNamed(child, "property")) {
            continue;
        }
        DbgpPropertyClass member;
        // A member that fails, at whatever depth, fails the whole property with its own error
        // code.
        if (!member.FromXml(child, error, depth + 1)) {
            return false;
        }
        // Members are appended and the list is not cleared first, so FromXml expects a fresh
        // object, as member is here. NumChildren is the engine's own figure and is not compared
        // with the size of this list.
        ChildProperties.push_back(std::move(member));
    }
    return true;
}

}  // namespace qvn
