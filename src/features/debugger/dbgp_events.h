// One wxWidgets event per kind of DBGp message: the init packet and the reply
// to each command. Each class parses its reply with FromXml, as its field
// table says (which attribute or element fills which field, whether it is
// required, how it is read), and clones itself with copies of every field,
// so that a queued copy per handler shares nothing but the bytes of values
// (DbgpValueClass), which never change.
//
// The event types are declared at the end. Events are built on the
// listener thread, posted through its task pool and read on the GUI thread.
// FromXml never throws and writes nothing to the log.
#pragma once

#include <variant>
#include <vector>

#include <wx/event.h>

#include "features/debugger/dbgp_records.h"

namespace qvn {

// How a field is read from its element.
enum DbgpFieldKind {
    DBGP_FIELD_ATTRIBUTE,        // the attribute Name: text, number (Part rules), flag or protocol word
    DBGP_FIELD_STATE,            // the attribute Name equals "enabled", without regard to case
    DBGP_FIELD_CONTENT,          // the element's text content as it stands
    DBGP_FIELD_ENCODED_CONTENT,  // the text content, base64-decoded when the attribute Name is "base64"
    DBGP_FIELD_CHILD,            // the record of the first child element Name; STRUCTURE when missing
    DBGP_FIELD_OPTIONAL_CHILD,   // the same, but neither its absence nor its failure fails the reply
    DBGP_FIELD_EACH_CHILD,       // per child element: records of the elements Name ("" = every one),
                                 // or the attribute Name of every child element
};

template <class E>
using DbgpMemberPointer =
    std::variant<wxString E::*, DbgpValueClass E::*, int E::*, bool E::*, DbgpStatus E::*, DbgpReason E::*,
                 DbgpFeature E::*, DbgpBreakpointClass E::*, DbgpPropertyClass E::*, std::vector<DbgpBreakpointClass> E::*,
                 std::vector<DbgpPropertyClass> E::*, std::vector<DbgpStackClass> E::*,
                 std::vector<wxString> E::*, std::vector<int> E::*>;

// One field of an event: where it is read (Element is a path of child
// elements below the root, "" for the root itself, each of them required),
// what is read, and whether a missing attribute fails the parse (ATTRIBUTE).
template <class E>
struct DbgpFieldClass {
    const char* Element;
    const char* Name;
    bool Required;
    DbgpFieldKind Kind;
    DbgpMemberPointer<E> Member;
};

// The table of an event class: the name its root element must have and its
// fields in reading order.
template <class E>
struct DbgpFieldTableClass {
    const char* Root;
    std::vector<DbgpFieldClass<E>> Fields;
};

// The shared behaviour of the twenty event classes.
template <class E>
class DbgpEventClass : public wxEvent {
public:
    ~DbgpEventClass() override = default;
    wxEvent* Clone() const override { return new E(static_cast<const E&>(*this)); }

    // Parses the reply into the fields. True with error NONE, or false with
    // the failure's code; fields read before a failure stay filled.
    bool FromXml(const wxString& reply, DbgpParseError& error);
    // The same from a reply parsed already (DbgpLoadDocument), so that the
    // listener reads each message once.
    bool FromDocument(const wxXmlDocument& document, DbgpParseError& error);

protected:
    explicit DbgpEventClass(wxEventType type) : wxEvent(wxID_ANY, type) {}
};

// The init packet (root "init"); it has no transaction id. IdeKey is empty
// when the engine has none configured.
class DbgpInitEventClass : public DbgpEventClass<DbgpInitEventClass> {
public:
    DbgpInitEventClass();
    static const DbgpFieldTableClass<DbgpInitEventClass>& Table();
    wxString AppId, IdeKey, Session, Thread, Parent, Language, ProtocolVersion, FileUri;
};

class DbgpStatusEventClass : public DbgpEventClass<DbgpStatusEventClass> {
public:
    DbgpStatusEventClass();
    static const DbgpFieldTableClass<DbgpStatusEventClass>& Table();
    DbgpStatus Status;
    DbgpReason Reason;
    wxString TransactionId;
    wxString MessageData;
};

class DbgpFeatureGetEventClass : public DbgpEventClass<DbgpFeatureGetEventClass> {
public:
    DbgpFeatureGetEventClass();
    static const DbgpFieldTableClass<DbgpFeatureGetEventClass>& Table();
    wxString Command;
    DbgpFeature Feature;
    bool IsSupported;
    wxString TransactionId;
    wxString Data;
};

// Xdebug names the feature of a feature_set reply in "feature".
class DbgpFeatureSetEventClass : public DbgpEventClass<DbgpFeatureSetEventClass> {
public:
    DbgpFeatureSetEventClass();
    static const DbgpFieldTableClass<DbgpFeatureSetEventClass>& Table();
    wxString Command;
    DbgpFeature Feature;
    bool IsSuccess;
    wxString TransactionId;
};

// The reply to run, step_into, step_over, step_out and stop.
class DbgpContinueEventClass : public DbgpEventClass<DbgpContinueEventClass> {
public:
    DbgpContinueEventClass();
    static const DbgpFieldTableClass<DbgpContinueEventClass>& Table();
    wxString Command;
    DbgpStatus Status;
    DbgpReason Reason;
    wxString TransactionId;
};

class DbgpBreakpointSetEventClass : public DbgpEventClass<DbgpBreakpointSetEventClass> {
public:
    DbgpBreakpointSetEventClass();
    static const DbgpFieldTableClass<DbgpBreakpointSetEventClass>& Table();
    wxString Command;
    wxString TransactionId;
    bool IsEnabled;
    wxString BreakpointId;
};

class DbgpBreakpointUpdateEventClass : public DbgpEventClass<DbgpBreakpointUpdateEventClass> {
public:
    DbgpBreakpointUpdateEventClass();
    static const DbgpFieldTableClass<DbgpBreakpointUpdateEventClass>& Table();
    wxString Command;
    wxString TransactionId;
};

class DbgpBreakpointRemoveEventClass : public DbgpEventClass<DbgpBreakpointRemoveEventClass> {
public:
    DbgpBreakpointRemoveEventClass();
    static const DbgpFieldTableClass<DbgpBreakpointRemoveEventClass>& Table();
    wxString Command;
    wxString TransactionId;
};

class DbgpStackDepthEventClass : public DbgpEventClass<DbgpStackDepthEventClass> {
public:
    DbgpStackDepthEventClass();
    static const DbgpFieldTableClass<DbgpStackDepthEventClass>& Table();
    int Depth;
};

class DbgpPropertyValueEventClass : public DbgpEventClass<DbgpPropertyValueEventClass> {
public:
    DbgpPropertyValueEventClass();
    static const DbgpFieldTableClass<DbgpPropertyValueEventClass>& Table();
    wxString Command;
    wxString TransactionId;
    DbgpValueClass Value;
};

class DbgpPropertySetEventClass : public DbgpEventClass<DbgpPropertySetEventClass> {
public:
    DbgpPropertySetEventClass();
    static const DbgpFieldTableClass<DbgpPropertySetEventClass>& Table();
    wxString Command;
    wxString TransactionId;
    bool IsSuccess;
};

class DbgpBreakEventClass : public DbgpEventClass<DbgpBreakEventClass> {
public:
    DbgpBreakEventClass();
    static const DbgpFieldTableClass<DbgpBreakEventClass>& Table();
    wxString Command;
    wxString TransactionId;
    bool IsSuccess;
};

class DbgpBreakpointGetEventClass : public DbgpEventClass<DbgpBreakpointGetEventClass> {
public:
    DbgpBreakpointGetEventClass();
    static const DbgpFieldTableClass<DbgpBreakpointGetEventClass>& Table();
    DbgpBreakpointClass Breakpoint;
};

class DbgpContextGetEventClass : public DbgpEventClass<DbgpContextGetEventClass> {
public:
    DbgpContextGetEventClass();
    static const DbgpFieldTableClass<DbgpContextGetEventClass>& Table();
    std::vector<DbgpPropertyClass> Properties;
    int ContextId;
};

class DbgpPropertyGetEventClass : public DbgpEventClass<DbgpPropertyGetEventClass> {
public:
    DbgpPropertyGetEventClass();
    static const DbgpFieldTableClass<DbgpPropertyGetEventClass>& Table();
    wxString Command;
    wxString TransactionId;
    DbgpPropertyClass Property;
};

// Eval replies carry no "success" from Xdebug; IsSuccess is then false.
class DbgpEvalEventClass : public DbgpEventClass<DbgpEvalEventClass> {
public:
    DbgpEvalEventClass();
    static const DbgpFieldTableClass<DbgpEvalEventClass>& Table();
    wxString Command;
    wxString TransactionId;
    DbgpPropertyClass Property;
    bool IsSuccess;
};

// Names and Ids hold one entry per context, in the same order.
class DbgpContextNamesEventClass : public DbgpEventClass<DbgpContextNamesEventClass> {
public:
    DbgpContextNamesEventClass();
    static const DbgpFieldTableClass<DbgpContextNamesEventClass>& Table();
    std::vector<wxString> Names;
    std::vector<int> Ids;
};

class DbgpBreakpointListEventClass : public DbgpEventClass<DbgpBreakpointListEventClass> {
public:
    DbgpBreakpointListEventClass();
    static const DbgpFieldTableClass<DbgpBreakpointListEventClass>& Table();
    wxString Command;
    wxString TransactionId;
    std::vector<DbgpBreakpointClass> Breakpoints;
};

class DbgpStackGetEventClass : public DbgpEventClass<DbgpStackGetEventClass> {
public:
    DbgpStackGetEventClass();
    static const DbgpFieldTableClass<DbgpStackGetEventClass>& Table();
    std::vector<DbgpStackClass> Stack;
};

// An error reply of the engine, to any command.
class DbgpErrorEventClass : public DbgpEventClass<DbgpErrorEventClass> {
public:
    DbgpErrorEventClass();
    static const DbgpFieldTableClass<DbgpErrorEventClass>& Table();
    wxString Command;
    wxString TransactionId;
    int ErrorCode;
    wxString AppErr;
    wxString Message;
};

// The DBGp messages (posted by the debugger listener through its pool, queued;
// id = the listener's event id).
// DbgpInitEventClass: the engine connected (app id, IDE key, language, protocol version, file URI).
wxDECLARE_EVENT(EVENT_DBGP_INIT, DbgpInitEventClass);
// DbgpStatusEventClass: status, reason, transaction id and message of a status reply.
wxDECLARE_EVENT(EVENT_DBGP_STATUS, DbgpStatusEventClass);
// DbgpFeatureGetEventClass: a feature, whether it is supported, and its data.
wxDECLARE_EVENT(EVENT_DBGP_FEATURE_GET, DbgpFeatureGetEventClass);
// DbgpFeatureSetEventClass: a feature and whether setting it succeeded.
wxDECLARE_EVENT(EVENT_DBGP_FEATURE_SET, DbgpFeatureSetEventClass);
// DbgpContinueEventClass: status and reason after run, a step or stop.
wxDECLARE_EVENT(EVENT_DBGP_CONTINUE, DbgpContinueEventClass);
// DbgpBreakpointSetEventClass: the engine's id and state of a new breakpoint.
wxDECLARE_EVENT(EVENT_DBGP_BREAKPOINT_SET, DbgpBreakpointSetEventClass);
// DbgpBreakpointUpdateEventClass: a breakpoint was updated (command, transaction id).
wxDECLARE_EVENT(EVENT_DBGP_BREAKPOINT_UPDATE, DbgpBreakpointUpdateEventClass);
// DbgpBreakpointRemoveEventClass: a breakpoint was removed (command, transaction id).
wxDECLARE_EVENT(EVENT_DBGP_BREAKPOINT_REMOVE, DbgpBreakpointRemoveEventClass);
// DbgpStackDepthEventClass: the depth of the stack.
wxDECLARE_EVENT(EVENT_DBGP_STACK_DEPTH, DbgpStackDepthEventClass);
// DbgpPropertyValueEventClass: the whole value of a property.
wxDECLARE_EVENT(EVENT_DBGP_PROPERTY_VALUE, DbgpPropertyValueEventClass);
// DbgpPropertySetEventClass: whether setting a property succeeded.
wxDECLARE_EVENT(EVENT_DBGP_PROPERTY_SET, DbgpPropertySetEventClass);
// DbgpBreakEventClass: whether the engine took the break request.
wxDECLARE_EVENT(EVENT_DBGP_BREAK, DbgpBreakEventClass);
// DbgpBreakpointGetEventClass: one breakpoint.
wxDECLARE_EVENT(EVENT_DBGP_BREAKPOINT_GET, DbgpBreakpointGetEventClass);
// DbgpContextGetEventClass: the properties of one context (locals, superglobals, ...).
wxDECLARE_EVENT(EVENT_DBGP_CONTEXT_GET, DbgpContextGetEventClass);
// DbgpPropertyGetEventClass: one property with its members.
wxDECLARE_EVENT(EVENT_DBGP_PROPERTY_GET, DbgpPropertyGetEventClass);
// DbgpEvalEventClass: the property an eval produced.
wxDECLARE_EVENT(EVENT_DBGP_EVAL, DbgpEvalEventClass);
// DbgpContextNamesEventClass: the names and ids of the contexts.
wxDECLARE_EVENT(EVENT_DBGP_CONTEXT_NAMES, DbgpContextNamesEventClass);
// DbgpBreakpointListEventClass: every breakpoint of the engine.
wxDECLARE_EVENT(EVENT_DBGP_BREAKPOINT_LIST, DbgpBreakpointListEventClass);
// DbgpStackGetEventClass: the stack frames, innermost first.
wxDECLARE_EVENT(EVENT_DBGP_STACK_GET, DbgpStackGetEventClass);
// DbgpErrorEventClass: an error reply (command, transaction id, code, message).
wxDECLARE_EVENT(EVENT_DBGP_ERROR, DbgpErrorEventClass);

}  // namespace qvn
