/*
 * Maps the first word of a command to a parse function, which fills the matching event from the
 * XML reply and posts it through the task. DbgpDispatchResponse parses the text and passes the
 * document to DbgpDispatchDocument, which searches the table and falls back to the error event
 * when the chosen parser reports an error. The parsers return that error instead of posting, so
 * one message leads to one event at most.
 */
#include "features/debugger/dbgp_dispatch.h"

#include <cctype>

#include "features/debugger/dbgp_events.h"
#include "features/debugger/dbgp_records.h"

namespace qvn {

namespace {

// Parses the reply as E and posts it when it parsed. The result code stays
// NONE on success.
template <class E>
DbgpParseError ParseAndPost(ActionClass& task, const wxXmlDocument& reply, bool&) {
    E event;
    DbgpParseError error = DBGP_PARSE_ERROR_NONE;
    if (event.FromDocument(reply, error)) {
        task.PostEvent(event);
    }
    return error;
}

// A parsed reply sets sessionEnd either way: true for the stopping status, false for any other. A
// failed parse leaves the caller's value alone.
DbgpParseError ParseContinue(ActionClass& task, const wxXmlDocument& reply, bool& sessionEnd) {
    DbgpContinueEventClass event;
    DbgpParseError error = DBGP_PARSE_ERROR_NONE;
    if (event.FromDocument(reply, error)) {
        task.PostEvent(event);
        sessionEnd = event.Status == DBGP_STATUS_STOPPING;
    }
    return error;
}

// An eval reply that names no value at all is an error reply: that one is
// tried in its place (and only once).
DbgpParseError ParseEval(ActionClass& task, const wxXmlDocument& reply, bool& sessionEnd) {
    DbgpEvalEventClass event;
    DbgpParseError error = DBGP_PARSE_ERROR_NONE;
    const DbgpPropertyClass& property = event.Property;
    // The property is optional in the eval table, so an error reply can parse as well; a property
    // with no name, value, type or children is what gives it away.
    if (event.FromDocument(reply, error) && (!property.Name.empty() || !property.Value.empty() ||
                                        !property.DataType.empty() || property.NumChildren != 0)) {
        task.PostEvent(event);
        return DBGP_PARSE_ERROR_NONE;
    }
    // The outcome is dropped and NONE returned, since an error code would make
    // DbgpDispatchDocument try the error form a second time.
    ParseAndPost<DbgpErrorEventClass>(task, reply, sessionEnd);
    return DBGP_PARSE_ERROR_NONE;
}

// One row of the table. All parsers share this signature, so ParseAndPost accepts the session flag
// too, although it leaves it untouched.
struct DbgpDispatchEntryClass {
    const char* Word;
    DbgpParseError (*Parse)(ActionClass& task, const wxXmlDocument& reply, bool& sessionEnd);
};

// The command words and the event class each one's reply becomes.
const DbgpDispatchEntryClass DISPATCH_TABLE[] = {
    {"init", &ParseAndPost<DbgpInitEventClass>},
    {"status", &ParseAndPost<DbgpStatusEventClass>},
    {"feature_get", &ParseAndPost<DbgpFeatureGetEventClass>},
    {"feature_set", &ParseAndPost<DbgpFeatureSetEventClass>},
    {"run", &ParseContinue},
    {"step_into", &ParseContinue},
    {"step_over", &ParseContinue},
    {"step_out", &ParseContinue},
    {"stop", &ParseContinue},
    {"breakpoint_set", &ParseAndPost<DbgpBreakpointSetEventClass>},
    {"breakpoint_get", &ParseAndPost<DbgpBreakpointGetEventClass>},
    {"breakpoint_update", &ParseAndPost<DbgpBreakpointUpdateEventClass>},
    {"breakpoint_remove", &ParseAndPost<DbgpBreakpointRemoveEventClass>},
    {"breakpoint_list", &ParseAndPost<DbgpBreakpointListEventClass>},
    {"stack_depth", &ParseAndPost<DbgpStackDepthEventClass>},
    {"stack_get", &ParseAndPost<DbgpStackGetEventClass>},
    {"context_names", &ParseAndPost<DbgpContextNamesEventClass>},
    {"context_get", &ParseAndPost<DbgpContextGetEventClass>},
    {"property_get", &ParseAndPost<DbgpPropertyGetEventClass>},
    {"property_value", &ParseAndPost<DbgpPropertyValueEventClass>},
    {"property_set", &ParseAndPost<DbgpPropertySetEventClass>},
    {"break", &ParseAndPost<DbgpBreakEventClass>},
    {"eval", &ParseEval},
};

}  // namespace

void DbgpDispatchResponse(ActionClass& task, const wxString& reply, const std::string& command, bool& sessionEnd) {
    // A root of another name still goes on: the error reply is tried too.
    wxXmlDocument document;
    DbgpParseError error = DBGP_PARSE_ERROR_NONE;
    // A structure error still leaves a usable document, while text that is not XML ends here and
    // posts nothing.
    if (DbgpLoadDocument(reply, "response", document, error) || error == DBGP_PARSE_ERROR_STRUCTURE) {
        DbgpDispatchDocument(task, document, command, sessionEnd);
    }
}

void DbgpDispatchDocument(ActionClass& task, const wxXmlDocument& document, const std::string& command,
                          bool& sessionEnd) {
    // Without a blank, find returns npos and substr takes the whole line, so "run" and "RUN -i x"
    // select the same row.
    std::string word = command.substr(0, command.find(' '));
    for (char& c : word) {
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    DbgpParseError error = DBGP_PARSE_ERROR_NONE;
    // A word that is not in the table leaves error at NONE, so nothing is posted for it, not even
    // an error event.
    for (const DbgpDispatchEntryClass& entry : DISPATCH_TABLE) {
        if (word == entry.Word) {
            error = entry.Parse(task, document, sessionEnd);
            break;
        }
    }
    // For example, a run reply without a status attribute fails as a continue event and is read
    // here as an error reply. If that fails too, the message is dropped.
    if (error != DBGP_PARSE_ERROR_NONE) {
        ParseAndPost<DbgpErrorEventClass>(task, document, sessionEnd);
    }
}

}  // namespace qvn
