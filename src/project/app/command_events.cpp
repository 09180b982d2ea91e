/*
 * Defines the command event types and the two events that carry a command's details. Constructors
 * and clones build their strings from raw characters, which gives each event its own buffers
 * instead of ones shared with the sender.
 */
#include "project/app/command_events.h"

namespace qvn {

wxDEFINE_EVENT(EVENT_CMD_FILE_OPEN, OpenFileCommandEventClass);
wxDEFINE_EVENT(EVENT_CMD_DIRECTORY_OPEN, wxCommandEvent);
wxDEFINE_EVENT(EVENT_CMD_RUN_COMMAND, wxCommandEvent);
wxDEFINE_EVENT(EVENT_CMD_DB_TABLE_DATA_OPEN, OpenDbTableCommandEventClass);
wxDEFINE_EVENT(EVENT_CMD_DB_TABLE_DEFINITION_OPEN, OpenDbTableCommandEventClass);

OpenFileCommandEventClass::OpenFileCommandEventClass(const wxString& fullPath, int startingPos,
                                                     int length, int lineNumber)
    : wxEvent(wxID_ANY, EVENT_CMD_FILE_OPEN),
      FullPath(fullPath.wc_str()),
      StartingPos(startingPos),
      Length(length),
      LineNumber(lineNumber) {}

wxEvent* OpenFileCommandEventClass::Clone() const {
    // Goes through the constructor to get fresh strings. The constructor takes no id or event
    // object, so both are set afterwards; a new field would have to be passed on here too.
    OpenFileCommandEventClass* copy =
        new OpenFileCommandEventClass(FullPath, StartingPos, Length, LineNumber);
    copy->SetId(GetId());
    copy->SetEventObject(GetEventObject());
    return copy;
}

OpenDbTableCommandEventClass::OpenDbTableCommandEventClass(wxEventType type, const wxString& dbTableName,
                                                           const wxString& connectionHash)
    : wxEvent(wxID_ANY, type), DbTableName(dbTableName.wc_str()), ConnectionHash(connectionHash.wc_str()) {}

wxEvent* OpenDbTableCommandEventClass::Clone() const {
    // The type is passed along because this class serves both the data and the definition command.
    OpenDbTableCommandEventClass* copy =
        new OpenDbTableCommandEventClass(GetEventType(), DbTableName, ConnectionHash);
    copy->SetId(GetId());
    copy->SetEventObject(GetEventObject());
    return copy;
}

}  // namespace qvn
