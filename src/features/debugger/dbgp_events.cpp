/*
 * Fills typed events from the engine's XML replies, driven by tables instead of one parser per
 * event. Each event class supplies a table that names the root element and, for each field, where
 * it stands and which member receives it. FromDocument checks the root, walks the rows in order
 * and lets the type of the member select a ReadInto overload, which reads an attribute, text, a
 * record or a list. The first row that fails ends the parse and leaves its reason in the error
 * argument. FromXml does the same after parsing the text.
 */
#include "features/debugger/dbgp_events.h"

#include <string>
#include <type_traits>

namespace qvn {

// wxWidgets hands out the numeric value of each event type at startup, so it can differ between
// runs and cannot serve as a case label. Each type belongs to one event class, whose constructor
// passes it to the base; a new event needs a definition here, a constructor, a table and an
// instantiation at the end.
wxDEFINE_EVENT(EVENT_DBGP_INIT, DbgpInitEventClass);
wxDEFINE_EVENT(EVENT_DBGP_STATUS, DbgpStatusEventClass);
wxDEFINE_EVENT(EVENT_DBGP_FEATURE_GET, DbgpFeatureGetEventClass);
wxDEFINE_EVENT(EVENT_DBGP_FEATURE_SET, DbgpFeatureSetEventClass);
wxDEFINE_EVENT(EVENT_DBGP_CONTINUE, DbgpContinueEventClass);
wxDEFINE_EVENT(EVENT_DBGP_BREAKPOINT_SET, DbgpBreakpointSetEventClass);
wxDEFINE_EVENT(EVENT_DBGP_BREAKPOINT_UPDATE, DbgpBreakpointUpdateEventClass);
wxDEFINE_EVENT(EVENT_DBGP_BREAKPOINT_REMOVE, DbgpBreakpointRemoveEventClass);
wxDEFINE_EVENT(EVENT_DBGP_STACK_DEPTH, DbgpStackDepthEventClass);
wxDEFINE_EVENT(EVENT_DBGP_PROPERTY_VALUE, DbgpPropertyValueEventClass);
wxDEFINE_EVENT(EVENT_DBGP_PROPERTY_SET, DbgpPropertySetEventClass);
wxDEFINE_EVENT(EVENT_DBGP_BREAK, DbgpBreakEventClass);
wxDEFINE_EVENT(EVENT_DBGP_BREAKPOINT_GET, DbgpBreakpointGetEventClass);
wxDEFINE_EVENT(EVENT_DBGP_CONTEXT_GET, DbgpContextGetEventClass);
wxDEFINE_EVENT(EVENT_DBGP_PROPERTY_GET, DbgpPropertyGetEventClass);
wxDEFINE_EVENT(EVENT_DBGP_EVAL, DbgpEvalEventClass);
wxDEFINE_EVENT(EVENT_DBGP_CONTEXT_NAMES, DbgpContextNamesEventClass);
wxDEFINE_EVENT(EVENT_DBGP_BREAKPOINT_LIST, DbgpBreakpointListEventClass);
wxDEFINE_EVENT(EVENT_DBGP_STACK_GET, DbgpStackGetEventClass);
wxDEFINE_EVENT(EVENT_DBGP_ERROR, DbgpErrorEventClass);

namespace {

// A missing attribute fails only a required field.
bool AttributePresent(const wxXmlNode* node, const char* name, bool required, DbgpParseError& error) {
    // An optional attribute passes this check even when it is absent, so the callers go on to read
    // it and must cope with a missing one.
    if (!required || node->HasAttribute(name)) {
        return true;
    }
    error = DBGP_PARSE_ERROR_ATTRIBUTE;
    return false;
}

// The element a field is read from: the root, or the path of child elements
// below it; null with STRUCTURE when one of them is missing.
const wxXmlNode* FieldElement(const wxXmlNode* root, const char* path, DbgpParseError& error) {
    // An empty path skips the loop and gives the root. For "error/message" the first round finds
    // the child "error" and leaves "message", the second finds "message" and leaves nothing, which
    // ends the loop.
    const wxXmlNode* node = root;
    std::string rest = path;
    while (node && !rest.empty()) {
        size_t slash = rest.find('/');
        node = DbgpChildElement(node, wxString::FromUTF8(rest.substr(0, slash)), error);
        // Without a slash this was the last step; the test is needed because npos + 1 wraps to 0
        // and would keep the same name forever.
        rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    }
    return node;
}

// Reads a string from one of three places, by the field's kind: the element's text, its text with
// an optional encoding, or an attribute. Only the attribute form can fail, and only for a required
// field; for text the Required flag has no effect.
template <typename F>
bool ReadInto(const wxXmlNode* node, const F& field, wxString& value, DbgpParseError& error) {
    if (field.Kind == DBGP_FIELD_CONTENT) {
        DbgpNodeContent(node, value, false);
        return true;
    }
    if (field.Kind == DBGP_FIELD_ENCODED_CONTENT) {
        wxString encoding;
        // For this kind field.Name is the attribute that tells the encoding, not the source of the
        // value. The text is decoded only if it says exactly "base64"; a missing attribute means
        // plain text.
        DbgpTextAttribute(node, field.Name, encoding);
        DbgpNodeContent(node, value, encoding == "base64");
        return true;
    }
    if (!AttributePresent(node, field.Name, field.Required, error)) {
        return false;
    }
    DbgpTextAttribute(node, field.Name, value);
    return true;
}

// Takes the value from the element's text and never fails, whatever the Required flag says.
// Decoding needs both the encoded kind in the table and "base64" in the reply.
template <typename F>
bool ReadInto(const wxXmlNode* node, const F& field, DbgpValueClass& value, DbgpParseError&) {
    wxString encoding;
    DbgpTextAttribute(node, field.Name, encoding);
    DbgpNodeValue(node, value, field.Kind == DBGP_FIELD_ENCODED_CONTENT && encoding == "base64");
    return true;
}

// Only a missing required attribute fails here. The outcome of the conversion is not checked, so a
// malformed number does not reject the reply.
template <typename F>
bool ReadInto(const wxXmlNode* node, const F& field, int& value, DbgpParseError& error) {
    if (!AttributePresent(node, field.Name, field.Required, error)) {
        return false;
    }
    DbgpIntAttribute(node, field.Name, value);
    return true;
}

template <typename F>
bool ReadInto(const wxXmlNode* node, const F& field, bool& value, DbgpParseError& error) {
    if (!AttributePresent(node, field.Name, field.Required, error)) {
        return false;
    }
    if (field.Kind == DBGP_FIELD_STATE) {
        wxString state;
        DbgpTextAttribute(node, field.Name, state);
        // The state is a word, not a number: "enabled" in any case gives true and every other word
        // false.
        value = state.IsSameAs("enabled", false);
    } else {
        DbgpBoolAttribute(node, field.Name, value);
    }
    return true;
}

// Reads an attribute whose text stands for an enumerator. W is deduced from both the member and
// the converter, so a converter for another enumeration does not compile. What the converter
// returns is stored unchecked, so an unfamiliar word does not fail the reply.
template <typename F, typename W>
bool ReadWord(const wxXmlNode* node, const F& field, W& value, W (*fromWord)(const wxString&),
              DbgpParseError& error) {
    if (!AttributePresent(node, field.Name, field.Required, error)) {
        return false;
    }
    wxString word;
    DbgpTextAttribute(node, field.Name, word);
    value = fromWord(word);
    return true;
}

// This overload and the two after it only pair an enumeration with its converter; a new
// enumeration among the member types needs one as well.
template <typename F>
bool ReadInto(const wxXmlNode* node, const F& field, DbgpStatus& value, DbgpParseError& error) {
    return ReadWord(node, field, value, &DbgpStatusFromString, error);
}

template <typename F>
bool ReadInto(const wxXmlNode* node, const F& field, DbgpReason& value, DbgpParseError& error) {
    return ReadWord(node, field, value, &DbgpReasonFromString, error);
}

template <typename F>
bool ReadInto(const wxXmlNode* node, const F& field, DbgpFeature& value, DbgpParseError& error) {
    return ReadWord(node, field, value, &DbgpFeatureFromString, error);
}

// A record of the first child element of that name.
template <typename F, typename R>
bool ReadRecord(const wxXmlNode* node, const F& field, R& record, DbgpParseError& error) {
    // The local error keeps a failure inside the optional child from reaching the caller, whose
    // own error value stays as it was.
    if (field.Kind == DBGP_FIELD_OPTIONAL_CHILD) {
        // What could be read stays; neither absence nor failure fails the reply.
        DbgpParseError ignored = DBGP_PARSE_ERROR_NONE;
        if (const wxXmlNode* child = DbgpChildElement(node, field.Name, ignored)) {
            record.FromXml(child, ignored);
        }
        return true;
    }
    // A missing child fails the reply here even if its row says NOT_REQUIRED, because the flag is
    // not consulted for records. Only the optional kind makes a child optional.
    const wxXmlNode* child = DbgpChildElement(node, field.Name, error);
    return child && record.FromXml(child, error);
}

// Both record overloads name their class instead of taking any type, so they do not compete with
// the overloads for strings, numbers and lists.
template <typename F>
bool ReadInto(const wxXmlNode* node, const F& field, DbgpBreakpointClass& value, DbgpParseError& error) {
    return ReadRecord(node, field, value, error);
}

template <typename F>
bool ReadInto(const wxXmlNode* node, const F& field, DbgpPropertyClass& value, DbgpParseError& error) {
    return ReadRecord(node, field, value, error);
}

// Records of the child elements named field.Name (every element for "").
template <typename F, typename R>
bool ReadInto(const wxXmlNode* node, const F& field, std::vector<R>& records, DbgpParseError& error) {
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        // Text and comments can stand among the children too, so the node type is tested first.
        // Element names are compared without regard to case.
        if (child->GetType() != wxXML_ELEMENT_NODE || (*field.Name && !child->GetName().IsSameAs(field.Name, false))) {
            continue;
        }
        R record;
        // One unreadable record fails the whole list, and the records before it stay in the
        // vector. Having no matching child is no failure: the list is just empty.
        if (!record.FromXml(child, error)) {
            return false;
        }
        records.push_back(std::move(record));
    }
    return true;
}

// The attribute field.Name of every child element.
template <typename F, typename T>
bool ReadEachAttribute(const wxXmlNode* node, const F& field, std::vector<T>& values, DbgpParseError& error) {
    // The field's kind and name pass on to the single-value ReadInto, now with the child as the
    // node. The overloads for strings and numbers must therefore stand above this template: lookup
    // by argument type does not search the unnamed namespace, so later ones would not be found.
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE) {
            continue;
        }
        // Created anew for each child, so that an optional attribute missing on one element cannot
        // repeat the value of the element before.
        T value{};
        if (!ReadInto(child, field, value, error)) {
            return false;
        }
        // An element without the optional attribute still adds an entry, so positions in the list
        // match the positions of the child elements.
        values.push_back(value);
    }
    return true;
}

// Being more specialised, this overload and the next win over the record template above, which
// also matches a vector but calls FromXml on its elements and would not compile for strings or
// numbers.
template <typename F>
bool ReadInto(const wxXmlNode* node, const F& field, std::vector<wxString>& values, DbgpParseError& error) {
    return ReadEachAttribute(node, field, values, error);
}

template <typename F>
bool ReadInto(const wxXmlNode* node, const F& field, std::vector<int>& values, DbgpParseError& error) {
    return ReadEachAttribute(node, field, values, error);
}

}  // namespace

// Loads the text with the root name from the table, then leaves the fields to FromDocument. A
// caller that already has the document can start there and spare the second parse.
template <class E>
bool DbgpEventClass<E>::FromXml(const wxString& reply, DbgpParseError& error) {
    wxXmlDocument document;
    if (!DbgpLoadDocument(reply, E::Table().Root, document, error)) {
        return false;
    }
    return FromDocument(document, error);
}

template <class E>
bool DbgpEventClass<E>::FromDocument(const wxXmlDocument& document, DbgpParseError& error) {
    // E is the class derived from this base, so the cast reaches the members that the table points
    // to. It holds only as long as each event class names itself as the template argument.
    E& event = static_cast<E&>(*this);
    const DbgpFieldTableClass<E>& table = E::Table();
    // A document that was never loaded, or failed to load, has no root; without this test the name
    // check below would dereference null.
    if (!document.GetRoot()) {
        error = DBGP_PARSE_ERROR_XML;
        return false;
    }
    // Ignores case. This test keeps an init packet from being read as a response, and a response
    // from being read as an init packet.
    if (!document.GetRoot()->GetName().IsSameAs(table.Root, false)) {
        error = DBGP_PARSE_ERROR_STRUCTURE;
        return false;
    }
    // Rows are read in table order, so when several fields are bad, the error reports the first of
    // them.
    for (const DbgpFieldClass<E>& field : table.Fields) {
        // A missing element on the path fails the parse even for a row marked NOT_REQUIRED; that
        // flag covers only the attribute.
        const wxXmlNode* node = FieldElement(document.GetRoot(), field.Element, error);
        if (!node) {
            return false;
        }
        // The variant holds a pointer to member, and the type behind it selects the ReadInto
        // overload at compile time. Every alternative therefore needs an overload returning bool,
        // declared above this point; a new member type without one does not compile.
        bool read = std::visit([&](auto member) { return ReadInto(node, field, event.*member, error); },
                               field.Member);
        // Fields read before the failure keep their new values, so an event must be used only
        // after a true result.
        if (!read) {
            return false;
        }
    }
    // Clears whatever the caller had in the variable, so that NONE and a true result go together.
    error = DBGP_PARSE_ERROR_NONE;
    return true;
}

// The tables. Required attributes fail the parse when missing; the init's
// "idekey" and a feature_set's "feature" are Xdebug 3.2's actual forms.
namespace {
// Names for the third column of the tables, where a bare true or false would not show what it
// refers to.
constexpr bool IS_REQUIRED = true;
constexpr bool NOT_REQUIRED = false;
}  // namespace

DbgpInitEventClass::DbgpInitEventClass() : DbgpEventClass(EVENT_DBGP_INIT) {}

// The only table here whose root is not "response", as the engine sends this packet when it
// connects, not in reply to a command.
const DbgpFieldTableClass<DbgpInitEventClass>& DbgpInitEventClass::Table() {
    using E = DbgpInitEventClass;
    // The columns of a row are the element path, the name, whether the attribute is required, the
    // kind, and the member to fill. The table is built on the first call, which C++ guards against
    // concurrent threads, and the returned reference stays valid until the program ends.
    static const DbgpFieldTableClass<E> table{"init",
                                              {{"", "appid", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::AppId},
                                               {"", "idekey", NOT_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::IdeKey},
                                               {"", "session", NOT_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::Session},
                                               {"", "thread", NOT_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::Thread},
                                               {"", "parent", NOT_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::Parent},
                                               {"", "language", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::Language},
                                               {"", "protocol_version", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE,
                                                &E::ProtocolVersion},
                                               {"", "fileuri", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::FileUri}}};
    return table;
}

// The enumerations start at UNKNOWN, so an event that has not been filled does not show an
// arbitrary status or reason.
DbgpStatusEventClass::DbgpStatusEventClass()
    : DbgpEventClass(EVENT_DBGP_STATUS), Status(DBGP_STATUS_UNKNOWN), Reason(DBGP_REASON_UNKNOWN) {}

// The last row has neither path nor name: it takes the text of the root itself, and since reading
// text cannot fail, a reply without any is accepted.
const DbgpFieldTableClass<DbgpStatusEventClass>& DbgpStatusEventClass::Table() {
    using E = DbgpStatusEventClass;
    static const DbgpFieldTableClass<E> table{
        "response",
        {{"", "status", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::Status},
         {"", "reason", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::Reason},
         {"", "transaction_id", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::TransactionId},
         {"", "", NOT_REQUIRED, DBGP_FIELD_CONTENT, &E::MessageData}}};
    return table;
}

DbgpFeatureGetEventClass::DbgpFeatureGetEventClass()
    : DbgpEventClass(EVENT_DBGP_FEATURE_GET), Feature(DBGP_FEATURE_UNKNOWN), IsSupported(false) {}

// The answer comes in two parts: the attribute "supported" goes to IsSupported and the text of the
// root to Data. In <response feature_name="max_depth" supported="1" ...>3</response> the 3 ends up
// in Data.
const DbgpFieldTableClass<DbgpFeatureGetEventClass>& DbgpFeatureGetEventClass::Table() {
    using E = DbgpFeatureGetEventClass;
    static const DbgpFieldTableClass<E> table{
        "response",
        {{"", "command", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::Command},
         {"", "feature_name", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::Feature},
         {"", "supported", NOT_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::IsSupported},
         {"", "transaction_id", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::TransactionId},
         {"", "", NOT_REQUIRED, DBGP_FIELD_CONTENT, &E::Data}}};
    return table;
}

DbgpFeatureSetEventClass::DbgpFeatureSetEventClass()
    : DbgpEventClass(EVENT_DBGP_FEATURE_SET), Feature(DBGP_FEATURE_UNKNOWN), IsSuccess(false) {}

// The feature is looked up under "feature" here but under "feature_name" in the feature_get table,
// so the two rows cannot be shared.
const DbgpFieldTableClass<DbgpFeatureSetEventClass>& DbgpFeatureSetEventClass::Table() {
    using E = DbgpFeatureSetEventClass;
    static const DbgpFieldTableClass<E> table{
        "response",
        {{"", "command", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::Command},
         {"", "success", NOT_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::IsSuccess},
         {"", "transaction_id", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::TransactionId},
         {"", "feature", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::Feature}}};
    return table;
}

DbgpContinueEventClass::DbgpContinueEventClass()
    : DbgpEventClass(EVENT_DBGP_CONTINUE), Status(DBGP_STATUS_UNKNOWN), Reason(DBGP_REASON_UNKNOWN) {}

// Serves the run, step and stop commands alike; Command tells which one was answered. Status must
// be present because the dispatcher decides from it whether the session ends.
const DbgpFieldTableClass<DbgpContinueEventClass>& DbgpContinueEventClass::Table() {
    using E = DbgpContinueEventClass;
    static const DbgpFieldTableClass<E> table{
        "response",
        {{"", "command", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::Command},
         {"", "status", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::Status},
         {"", "reason", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::Reason},
         {"", "transaction_id", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::TransactionId}}};
    return table;
}

DbgpBreakpointSetEventClass::DbgpBreakpointSetEventClass()
    : DbgpEventClass(EVENT_DBGP_BREAKPOINT_SET), IsEnabled(false) {}

// The state kind turns the word in "state" into a bool; with the plain attribute kind the word
// would go to DbgpBoolAttribute instead. BreakpointId is the value that later update and remove
// commands have to send back.
const DbgpFieldTableClass<DbgpBreakpointSetEventClass>& DbgpBreakpointSetEventClass::Table() {
    using E = DbgpBreakpointSetEventClass;
    static const DbgpFieldTableClass<E> table{
        "response",
        {{"", "command", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::Command},
         {"", "transaction_id", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::TransactionId},
         {"", "state", IS_REQUIRED, DBGP_FIELD_STATE, &E::IsEnabled},
         {"", "id", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::BreakpointId}}};
    return table;
}

// The update, remove, property_set and break replies share their fields.
template <class E>
static const DbgpFieldTableClass<E>& CommandTable() {
    // Each E gets a static table of its own. One common object would not do, because a pointer to
    // a member of one event class cannot be applied to another.
    static const DbgpFieldTableClass<E> table{
        "response",
        {{"", "command", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::Command},
         {"", "transaction_id", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::TransactionId}}};
    return table;
}

// Extends the fields of CommandTable by "success". E must have a member IsSuccess in addition to
// Command and TransactionId, or the instantiation does not compile.
template <class E>
static const DbgpFieldTableClass<E>& SuccessTable() {
    static const DbgpFieldTableClass<E> table{
        "response",
        {{"", "command", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::Command},
         {"", "transaction_id", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::TransactionId},
         {"", "success", NOT_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::IsSuccess}}};
    return table;
}

DbgpBreakpointUpdateEventClass::DbgpBreakpointUpdateEventClass() : DbgpEventClass(EVENT_DBGP_BREAKPOINT_UPDATE) {}

const DbgpFieldTableClass<DbgpBreakpointUpdateEventClass>& DbgpBreakpointUpdateEventClass::Table() {
    return CommandTable<DbgpBreakpointUpdateEventClass>();
}

DbgpBreakpointRemoveEventClass::DbgpBreakpointRemoveEventClass() : DbgpEventClass(EVENT_DBGP_BREAKPOINT_REMOVE) {}

const DbgpFieldTableClass<DbgpBreakpointRemoveEventClass>& DbgpBreakpointRemoveEventClass::Table() {
    return CommandTable<DbgpBreakpointRemoveEventClass>();
}

DbgpStackDepthEventClass::DbgpStackDepthEventClass() : DbgpEventClass(EVENT_DBGP_STACK_DEPTH), Depth(0) {}

const DbgpFieldTableClass<DbgpStackDepthEventClass>& DbgpStackDepthEventClass::Table() {
    using E = DbgpStackDepthEventClass;
    static const DbgpFieldTableClass<E> table{"response",
                                              {{"", "depth", NOT_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::Depth}}};
    return table;
}

DbgpPropertyValueEventClass::DbgpPropertyValueEventClass() : DbgpEventClass(EVENT_DBGP_PROPERTY_VALUE) {}

// The name column of the last row holds "encoding", the attribute that tells how to decode; the
// value itself is the text of the root element.
const DbgpFieldTableClass<DbgpPropertyValueEventClass>& DbgpPropertyValueEventClass::Table() {
    using E = DbgpPropertyValueEventClass;
    static const DbgpFieldTableClass<E> table{
        "response",
        {{"", "command", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::Command},
         {"", "transaction_id", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::TransactionId},
         {"", "encoding", NOT_REQUIRED, DBGP_FIELD_ENCODED_CONTENT, &E::Value}}};
    return table;
}

DbgpPropertySetEventClass::DbgpPropertySetEventClass()
    : DbgpEventClass(EVENT_DBGP_PROPERTY_SET), IsSuccess(false) {}

const DbgpFieldTableClass<DbgpPropertySetEventClass>& DbgpPropertySetEventClass::Table() {
    return SuccessTable<DbgpPropertySetEventClass>();
}

DbgpBreakEventClass::DbgpBreakEventClass() : DbgpEventClass(EVENT_DBGP_BREAK), IsSuccess(false) {}

const DbgpFieldTableClass<DbgpBreakEventClass>& DbgpBreakEventClass::Table() {
    return SuccessTable<DbgpBreakEventClass>();
}

DbgpBreakpointGetEventClass::DbgpBreakpointGetEventClass() : DbgpEventClass(EVENT_DBGP_BREAKPOINT_GET) {}

// The breakpoint is a child of the root and must be there: a reply without one fails, and the
// dispatcher then tries it as an error reply.
const DbgpFieldTableClass<DbgpBreakpointGetEventClass>& DbgpBreakpointGetEventClass::Table() {
    using E = DbgpBreakpointGetEventClass;
    static const DbgpFieldTableClass<E> table{
        "response", {{"", "breakpoint", IS_REQUIRED, DBGP_FIELD_CHILD, &E::Breakpoint}}};
    return table;
}

DbgpContextGetEventClass::DbgpContextGetEventClass() : DbgpEventClass(EVENT_DBGP_CONTEXT_GET), ContextId(0) {}

// Collects the "property" elements directly below the root, in document order. A context without
// variables gives an empty list and still counts as parsed.
const DbgpFieldTableClass<DbgpContextGetEventClass>& DbgpContextGetEventClass::Table() {
    using E = DbgpContextGetEventClass;
    static const DbgpFieldTableClass<E> table{
        "response",
        {{"", "property", NOT_REQUIRED, DBGP_FIELD_EACH_CHILD, &E::Properties},
         {"", "context", NOT_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::ContextId}}};
    return table;
}

DbgpPropertyGetEventClass::DbgpPropertyGetEventClass() : DbgpEventClass(EVENT_DBGP_PROPERTY_GET) {}

// Unlike in the eval table, the property child is mandatory. An error reply has none, so it fails
// here and reaches the dispatcher's error fallback without a special parser.
const DbgpFieldTableClass<DbgpPropertyGetEventClass>& DbgpPropertyGetEventClass::Table() {
    using E = DbgpPropertyGetEventClass;
    static const DbgpFieldTableClass<E> table{
        "response",
        {{"", "command", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::Command},
         {"", "transaction_id", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::TransactionId},
         {"", "property", IS_REQUIRED, DBGP_FIELD_CHILD, &E::Property}}};
    return table;
}

DbgpEvalEventClass::DbgpEvalEventClass() : DbgpEventClass(EVENT_DBGP_EVAL), IsSuccess(false) {}

// The optional child lets a reply without a property succeed with Property left as constructed.
// ParseEval in the dispatcher relies on this: it examines the property to tell a result from an
// error reply.
const DbgpFieldTableClass<DbgpEvalEventClass>& DbgpEvalEventClass::Table() {
    using E = DbgpEvalEventClass;
    static const DbgpFieldTableClass<E> table{
        "response",
        {{"", "command", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::Command},
         {"", "transaction_id", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::TransactionId},
         {"", "success", NOT_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::IsSuccess},
         {"", "property", NOT_REQUIRED, DBGP_FIELD_OPTIONAL_CHILD, &E::Property}}};
    return table;
}

DbgpContextNamesEventClass::DbgpContextNamesEventClass() : DbgpEventClass(EVENT_DBGP_CONTEXT_NAMES) {}

// Names and Ids are filled in two separate passes over the same child elements, each adding one
// entry per element, so Names[i] and Ids[i] describe the same context. The name is required on
// each element; one without it fails the reply.
const DbgpFieldTableClass<DbgpContextNamesEventClass>& DbgpContextNamesEventClass::Table() {
    using E = DbgpContextNamesEventClass;
    static const DbgpFieldTableClass<E> table{"response",
                                              {{"", "name", IS_REQUIRED, DBGP_FIELD_EACH_CHILD, &E::Names},
                                               {"", "id", NOT_REQUIRED, DBGP_FIELD_EACH_CHILD, &E::Ids}}};
    return table;
}

DbgpBreakpointListEventClass::DbgpBreakpointListEventClass() : DbgpEventClass(EVENT_DBGP_BREAKPOINT_LIST) {}

// With no breakpoints set, the reply has no matching children and Breakpoints stays empty, which
// is a valid result.
const DbgpFieldTableClass<DbgpBreakpointListEventClass>& DbgpBreakpointListEventClass::Table() {
    using E = DbgpBreakpointListEventClass;
    static const DbgpFieldTableClass<E> table{
        "response",
        {{"", "command", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::Command},
         {"", "transaction_id", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::TransactionId},
         {"", "breakpoint", NOT_REQUIRED, DBGP_FIELD_EACH_CHILD, &E::Breakpoints}}};
    return table;
}

DbgpStackGetEventClass::DbgpStackGetEventClass() : DbgpEventClass(EVENT_DBGP_STACK_GET) {}

// The empty name accepts every child element as a frame, whatever it is called. Frames keep the
// order in which the engine sent them.
const DbgpFieldTableClass<DbgpStackGetEventClass>& DbgpStackGetEventClass::Table() {
    using E = DbgpStackGetEventClass;
    static const DbgpFieldTableClass<E> table{"response", {{"", "", NOT_REQUIRED, DBGP_FIELD_EACH_CHILD, &E::Stack}}};
    return table;
}

DbgpErrorEventClass::DbgpErrorEventClass() : DbgpEventClass(EVENT_DBGP_ERROR), ErrorCode(0) {}

// Three rows reach below the root. Their attributes may be missing, but the elements "error" and
// "error/message" may not: without them the parse fails, which keeps an ordinary response from
// passing as an error.
const DbgpFieldTableClass<DbgpErrorEventClass>& DbgpErrorEventClass::Table() {
    using E = DbgpErrorEventClass;
    static const DbgpFieldTableClass<E> table{
        "response",
        {{"", "command", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::Command},
         {"", "transaction_id", IS_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::TransactionId},
         {"error", "code", NOT_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::ErrorCode},
         {"error", "apperr", NOT_REQUIRED, DBGP_FIELD_ATTRIBUTE, &E::AppErr},
         {"error/message", "", NOT_REQUIRED, DBGP_FIELD_CONTENT, &E::Message}}};
    return table;
}

// The bodies of FromXml and FromDocument exist only in this source file, so other files can link
// against them only for the classes instantiated here. The lines must follow the definitions
// above, and a new event class needs one of its own.
template class DbgpEventClass<DbgpInitEventClass>;
template class DbgpEventClass<DbgpStatusEventClass>;
template class DbgpEventClass<DbgpFeatureGetEventClass>;
template class DbgpEventClass<DbgpFeatureSetEventClass>;
template class DbgpEventClass<DbgpContinueEventClass>;
template class DbgpEventClass<DbgpBreakpointSetEventClass>;
template class DbgpEventClass<DbgpBreakpointUpdateEventClass>;
template class DbgpEventClass<DbgpBreakpointRemoveEventClass>;
template class DbgpEventClass<DbgpStackDepthEventClass>;
template class DbgpEventClass<DbgpPropertyValueEventClass>;
template class DbgpEventClass<DbgpPropertySetEventClass>;
template class DbgpEventClass<DbgpBreakEventClass>;
template class DbgpEventClass<DbgpBreakpointGetEventClass>;
template class DbgpEventClass<DbgpContextGetEventClass>;
template class DbgpEventClass<DbgpPropertyGetEventClass>;
template class DbgpEventClass<DbgpEvalEventClass>;
template class DbgpEventClass<DbgpContextNamesEventClass>;
template class DbgpEventClass<DbgpBreakpointListEventClass>;
template class DbgpEventClass<DbgpStackGetEventClass>;
template class DbgpEventClass<DbgpErrorEventClass>;

}  // namespace qvn
