// Event types of changes made outside the program (sent by the file watcher).
#pragma once

#include <wx/event.h>
#include <wx/filename.h>

namespace qvn {

class RenameEventClass;

// ---------------------------------------------------------------------------
// Changes made outside the program
// ---------------------------------------------------------------------------
// wxCommandEvent, string = full path of a created file.
wxDECLARE_EVENT(EVENT_FILE_EXTERNALLY_CREATED, wxCommandEvent);
// wxCommandEvent, string = full path of a modified file that is not open in an editor.
wxDECLARE_EVENT(EVENT_FILE_EXTERNALLY_MODIFIED, wxCommandEvent);
// wxCommandEvent, string = full path of a deleted file.
wxDECLARE_EVENT(EVENT_FILE_EXTERNALLY_DELETED, wxCommandEvent);
// RenameEventClass, file form: old and new full path.
wxDECLARE_EVENT(EVENT_FILE_RENAMED, RenameEventClass);
// wxCommandEvent, string = full path of a created directory.
wxDECLARE_EVENT(EVENT_DIR_EXTERNALLY_CREATED, wxCommandEvent);
// wxCommandEvent, string = full path of a deleted directory.
wxDECLARE_EVENT(EVENT_DIR_EXTERNALLY_DELETED, wxCommandEvent);
// RenameEventClass, directory form: old and new directory.
wxDECLARE_EVENT(EVENT_DIR_RENAMED, RenameEventClass);

// Carries an old and a new path. For EVENT_FILE_RENAMED both texts are taken
// as file names, for EVENT_DIR_RENAMED as directories; for any other type both
// paths stay empty.
class RenameEventClass : public wxEvent {
public:
    RenameEventClass(wxEventType type, const wxString& oldPath, const wxString& newPath);
    wxEvent* Clone() const override;

    wxFileName OldPath;
    wxFileName NewPath;
};

}  // namespace qvn
