// Command event types: open a file, a directory, a table; run a command line.
#pragma once

#include <wx/event.h>

namespace qvn {

class OpenFileCommandEventClass;
class OpenDbTableCommandEventClass;

// ---------------------------------------------------------------------------
// Commands
// ---------------------------------------------------------------------------
// OpenFileCommandEventClass: open a file, optionally at a position, length or line.
wxDECLARE_EVENT(EVENT_CMD_FILE_OPEN, OpenFileCommandEventClass);
// wxCommandEvent, string = a directory to show in the explorer.
wxDECLARE_EVENT(EVENT_CMD_DIRECTORY_OPEN, wxCommandEvent);
// wxCommandEvent, string = a command line to run in a new console.
wxDECLARE_EVENT(EVENT_CMD_RUN_COMMAND, wxCommandEvent);
// OpenDbTableCommandEventClass: show a table's data.
wxDECLARE_EVENT(EVENT_CMD_DB_TABLE_DATA_OPEN, OpenDbTableCommandEventClass);
// OpenDbTableCommandEventClass: show a table's definition.
wxDECLARE_EVENT(EVENT_CMD_DB_TABLE_DEFINITION_OPEN, OpenDbTableCommandEventClass);

// The command to open a file. Fields of -1 are not given. The receiver goes to
// LineNumber when it is greater than 0; otherwise it selects Length characters
// from StartingPos when both are given. The type is always EVENT_CMD_FILE_OPEN.
class OpenFileCommandEventClass : public wxEvent {
public:
    explicit OpenFileCommandEventClass(const wxString& fullPath, int startingPos = -1,
                                       int length = -1, int lineNumber = -1);
    wxEvent* Clone() const override;

    // True when the receiver should move to a line.
    bool HasLine() const { return LineNumber > 0; }
    // True when the receiver should select a range (and no line is given).
    bool HasSelection() const { return !HasLine() && StartingPos >= 0 && Length >= 0; }

    wxString FullPath;
    int StartingPos;
    int Length;
    int LineNumber;
};

// The command to open a table's data or its definition.
class OpenDbTableCommandEventClass : public wxEvent {
public:
    OpenDbTableCommandEventClass(wxEventType type, const wxString& dbTableName,
                                 const wxString& connectionHash);
    wxEvent* Clone() const override;

    wxString DbTableName;
    wxString ConnectionHash;
};

}  // namespace qvn
