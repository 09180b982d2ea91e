/*
 * Defines the event types for file and directory changes, and the rename event, whose type decides
 * how its two path texts are parsed and turned back into text for a clone.
 */
#include "project/app/file_change_events.h"

namespace qvn {

wxDEFINE_EVENT(EVENT_FILE_EXTERNALLY_CREATED, wxCommandEvent);
wxDEFINE_EVENT(EVENT_FILE_EXTERNALLY_MODIFIED, wxCommandEvent);
wxDEFINE_EVENT(EVENT_FILE_EXTERNALLY_DELETED, wxCommandEvent);
wxDEFINE_EVENT(EVENT_FILE_RENAMED, RenameEventClass);
wxDEFINE_EVENT(EVENT_DIR_EXTERNALLY_CREATED, wxCommandEvent);
wxDEFINE_EVENT(EVENT_DIR_EXTERNALLY_DELETED, wxCommandEvent);
wxDEFINE_EVENT(EVENT_DIR_RENAMED, RenameEventClass);

RenameEventClass::RenameEventClass(wxEventType type, const wxString& oldPath, const wxString& newPath)
    : wxEvent(wxID_ANY, type) {
    // Fresh wxString copies keep the queued copy free of shared buffers.
    if (type == EVENT_FILE_RENAMED) {
        OldPath.Assign(wxString(oldPath.wc_str()));
        NewPath.Assign(wxString(newPath.wc_str()));
    } else if (type == EVENT_DIR_RENAMED) {
        // AssignDir takes the last part as a directory: "/a/b" becomes directory /a/b with no file
        // name, where Assign would give file b in /a.
        OldPath.AssignDir(wxString(oldPath.wc_str()));
        NewPath.AssignDir(wxString(newPath.wc_str()));
    }
}

wxEvent* RenameEventClass::Clone() const {
    wxString oldText;
    wxString newText;
    if (GetEventType() == EVENT_DIR_RENAMED) {
        // The text must match what the constructor expects for this type, so that "/a/b" comes
        // back as the same directory in the clone.
        oldText = OldPath.GetPath(wxPATH_GET_VOLUME);
        newText = NewPath.GetPath(wxPATH_GET_VOLUME);
    } else {
        // A type other than the two renames also lands here, with empty paths that stay empty in
        // the clone.
        oldText = OldPath.GetFullPath();
        newText = NewPath.GetFullPath();
    }
    RenameEventClass* copy = new RenameEventClass(GetEventType(), oldText, newText);
    copy->SetId(GetId());
    copy->SetEventObject(GetEventObject());
    return copy;
}

}  // namespace qvn
