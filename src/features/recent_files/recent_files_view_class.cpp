/*
 * Connects the editor's file events and the Recent Files menu to the feature's history. Opening a
 * file or saving it under a new name puts its path in the list and stores the list at once.
 * Choosing an entry turns the menu id back into a list index, then loads the file or offers to
 * remove the entry.
 */
#include "features/recent_files/recent_files_view_class.h"

#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "project/code_control/code_control_class.h"
#include "project/code_control/editor_events.h"

namespace qvn {

wxBEGIN_EVENT_TABLE(RecentFilesViewClass, FeatureViewClass)
    EVT_MENU_RANGE(ID_RECENT_FILE_FIRST, ID_RECENT_FILE_FIRST + RECENT_FILES_MAX, RecentFilesViewClass::OnRecentFile)
wxEND_EVENT_TABLE()

RecentFilesViewClass::RecentFilesViewClass(RecentFilesFeatureClass& feature) : RecentMenu(nullptr), Feature(feature) {
    Bind(EVENT_APP_FILE_OPENED, &RecentFilesViewClass::OnAppFileOpened, this);
    Bind(EVENT_APP_FILE_SAVED_AS, &RecentFilesViewClass::OnAppFileSavedAs, this);
}

RecentFilesViewClass::~RecentFilesViewClass() {
    if (RecentMenu) {
        // The history belongs to the feature and keeps a plain pointer to the menu; left there, a
        // later relabelling could walk into a deleted menu.
        Feature.FileHistory.RemoveMenu(RecentMenu);
    }
}

void RecentFilesViewClass::AddFileMenuItems(MenuBarClass* menuBar) {
    RecentMenu = new wxMenu();
    // Registering the menu makes later list changes reach it; the next call fills in the entries
    // already loaded, for this menu alone.
    Feature.FileHistory.UseMenu(RecentMenu);
    Feature.FileHistory.AddFilesToMenu(RecentMenu);
    menuBar->AppendSubMenuToFileMenu(RecentMenu, _("Recent Files"), _("Recent Files"));
}

void RecentFilesViewClass::OnRecentFile(wxCommandEvent& event) {
    // Id 17301 gives index 2, the third newest file. An id beyond the current list is ignored.
    int index = event.GetId() - ID_RECENT_FILE_FIRST;
    if (index < 0 || static_cast<size_t>(index) >= Feature.FileHistory.GetCount()) {
        return;
    }
    wxString path = Feature.FileHistory.GetHistoryFile(index);
    if (wxFileName::FileExists(path)) {
        CodeControlClass* codeControl = nullptr;
        LoadCodeControl(path, codeControl);
        return;
    }
    int answer = wxMessageBox(_("File no longer exists. Remove from Recent list?\n") + path, _("Warning"),
                              wxYES_NO | wxICON_ERROR | wxCENTRE, nullptr);
    // The message box runs its own event loop, so the list may have become shorter while it was
    // open; the index is checked again before use.
    if (answer == wxYES && static_cast<size_t>(index) < Feature.FileHistory.GetCount()) {
        Feature.FileHistory.RemoveFileFromHistory(index);
        Feature.SaveHistory();
    }
}

void RecentFilesViewClass::OnAppFileOpened(CodeControlEventClass& event) {
    CodeControlClass* codeControl = event.GetCodeControl();
    if (codeControl && !codeControl->IsNew()) {
        Feature.FileHistory.AddFileToHistory(codeControl->GetFileName());
        Feature.SaveHistory();
    }
    // Skipping lets other handlers of the same event run too.
    event.Skip();
}

void RecentFilesViewClass::OnAppFileSavedAs(wxCommandEvent& event) {
    if (!event.GetString().empty()) {
        Feature.FileHistory.AddFileToHistory(event.GetString());
        Feature.SaveHistory();
    }
    event.Skip();
}

}  // namespace qvn
