// The dispatcher of DBGp messages: turns one message of the engine into its
// typed event (dbgp_events.h), chosen by the first word of the command it
// answers, and posts it through the task that read it. A message that does
// not fit its command's format is tried once as an error reply; one that fits
// neither posts nothing (the listener logs every message).
//
// Threads: the task's worker thread; no state. Nothing here throws or logs.
#pragma once

#include <string>

#include <wx/string.h>
#include <wx/xml/xml.h>

#include "project/tasks/action_class.h"

namespace qvn {

// Dispatches one reply. command is the command line it answers ("init " for
// the init packet); its first word, in any case, selects the event class.
// The event is posted with task.PostEvent. After a parsed reply to run,
// step_into, step_over, step_out or stop, sessionEnd is set to whether the
// status is "stopping"; any other reply leaves it as it is.
void DbgpDispatchResponse(ActionClass& task, const wxString& reply, const std::string& command, bool& sessionEnd);
// The same for a message parsed already (DbgpLoadDocument, whatever its
// root), so that the listener reads each message once.
void DbgpDispatchDocument(ActionClass& task, const wxXmlDocument& document, const std::string& command,
                          bool& sessionEnd);

}  // namespace qvn
