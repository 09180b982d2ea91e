#include "features/file_modified_check/file_modified_check_view_class.h"

#include <algorithm>

#include <wx/msgdlg.h>

#include "features/file_modified_check/file_modified_reload_dialog_class.h"
#include "project/app/app_class.h"
#include "project/code_control/code_control_class.h"
#include "project/app/app_events.h"
#include "project/app/file_change_events.h"
#include "project/code_control/editor_events.h"
#include "project/files/file_events.h"

namespace qvn {

namespace {

bool Contains(const std::vector<wxFileName>& files, const wxFileName& file) {
    return std::find(files.begin(), files.end(), file) != files.end();
}

// The text of a page whose file is gone exists nowhere else: the page leaves
// its save point for good, so that Save is offered and closing it asks first,
// even after undoing. A change made after undoing past the save point makes
// Scintilla forget that point; the text, selection and view end as they were.
void DetachSavePoint(CodeControlClass* control) {
    const int anchor = control->GetAnchor();
    const int caret = control->GetCurrentPos();
    const int firstLine = control->GetFirstVisibleLine();
    control->InsertText(0, " ");
    control->SetSavePoint();
    control->Undo();
    control->BeginUndoAction();
    control->InsertText(0, " ");
    control->DeleteRange(0, 1);
    control->EndUndoAction();
    control->SetSelection(anchor, caret);
    control->SetFirstVisibleLine(firstLine);
}

}  // namespace

wxBEGIN_EVENT_TABLE(FileModifiedCheckViewClass, FeatureViewClass)
    EVT_COMMAND(wxID_ANY, EVENT_APP_ACTIVATED, FileModifiedCheckViewClass::OnAppActivated)
wxEND_EVENT_TABLE()

FileModifiedCheckViewClass::FileModifiedCheckViewClass(FileModifiedCheckFeatureClass& feature)
    : Feature(feature), ReloadDialog(nullptr), IsChecking(false) {
    Bind(EVENT_FILE_MODIFIED_CHECK_COMPLETE, &FileModifiedCheckViewClass::OnFileModifiedCheckComplete, this,
         ID_FILE_MODIFIED_CHECK);
}

FileModifiedCheckViewClass::~FileModifiedCheckViewClass() = default;

void FileModifiedCheckViewClass::OnAppActivated(wxCommandEvent& event) {
    event.Skip();
    if (IsChecking) {
        return;
    }
    IsChecking = true;
    CheckOpenFiles();
}

void FileModifiedCheckViewClass::CheckOpenFiles() {
    std::vector<FileModifiedTimeClass> files;
    for (CodeControlClass* codeControl : AllCodeControls()) {
        if (!codeControl->IsNew()) {
            files.emplace_back(wxFileName(codeControl->GetFileName()), codeControl->GetFileOpenedDateTime());
        }
    }
    Feature.StartCheck(files);
    IsChecking = false;
}

void FileModifiedCheckViewClass::OnFileModifiedCheckComplete(FilesModifiedEventClass& event) {
    if (event.Modified.empty() && event.Deleted.empty()) {
        IsChecking = false;
        return;
    }
    std::map<wxString, CodeControlClass*> toAsk;
    std::vector<CodeControlClass*> toReload;
    std::map<wxString, CodeControlClass*> deletedOpen;
    for (CodeControlClass* codeControl : AllCodeControls()) {
        if (codeControl->IsNew()) {
            continue;
        }
        wxFileName file(codeControl->GetFileName());
        if (Contains(event.Modified, file)) {
            if (codeControl->GetModify()) {
                toAsk[codeControl->GetFileName()] = codeControl;
            } else {
                toReload.push_back(codeControl);
            }
        } else if (Contains(event.Deleted, file)) {
            deletedOpen[codeControl->GetFileName()] = codeControl;
        }
    }
    if (!toAsk.empty()) {
        PromptReloadFiles(toAsk);
    }
    if (!deletedOpen.empty()) {
        HandleDeletedFiles(deletedOpen);
    }
    for (CodeControlClass* codeControl : toReload) {
        ReloadFile(codeControl);
    }
    IsChecking = false;
}

void FileModifiedCheckViewClass::ReloadFile(CodeControlClass* codeControl) {
    int line = codeControl->GetCurrentLine();
    codeControl->Freeze();
    const bool reloaded = codeControl->Revert();
    if (line <= codeControl->GetLineCount()) {
        codeControl->GotoLineAndEnsureVisible(line + 1);
    }
    codeControl->Thaw();
    if (!reloaded) {
        // The page's text is no longer the file's: it is marked modified, and
        // the disk time is taken so that the failure (logged by the load) is
        // not met again at every activation. Saving then asks before it
        // overwrites the other program's version.
        DetachSavePoint(codeControl);
        codeControl->SetFileOpenedDateTime(FileModifiedTime(wxFileName(codeControl->GetFileName())));
        return;
    }
    CodeControlEventClass reverted(EVENT_APP_FILE_REVERTED, codeControl);
    Feature.App.EventSink.Publish(reverted);
}

void FileModifiedCheckViewClass::PromptReloadFiles(const std::map<wxString, CodeControlClass*>& toAsk) {
    std::vector<wxFileName> files;
    for (const auto& entry : toAsk) {
        files.emplace_back(entry.first);
    }
    AskedFiles = files;
    if (ReloadDialog) {
        // A result that arrived while the dialog is open: it shows the new list.
        ReloadDialog->UpdateFiles(files);
        return;
    }
    FilesToReload.clear();
    ReloadDialog = new FileModifiedReloadDialogClass(GetMainWindow(), wxID_ANY, &FilesToReload);
    ReloadDialog->UpdateFiles(files);
    if (ReloadDialog->ShowModal() == wxOK) {
        // The editors are looked up again: pages may have changed while the dialog was up.
        std::vector<wxString> reloaded;
        for (const wxFileName& file : FilesToReload) {
            for (CodeControlClass* codeControl : AllCodeControls()) {
                if (codeControl->GetFileName() == file.GetFullPath()) {
                    ReloadFile(codeControl);
                }
            }
            reloaded.push_back(file.GetFullPath());
        }
        // Only the kept pages of this question take the disk time; other open
        // files keep theirs, so a change made meanwhile is still reported.
        for (CodeControlClass* codeControl : AllCodeControls()) {
            const wxString path = codeControl->GetFileName();
            if (!path.empty() && Contains(AskedFiles, wxFileName(path)) &&
                std::find(reloaded.begin(), reloaded.end(), path) == reloaded.end()) {
                codeControl->SetFileOpenedDateTime(FileModifiedTime(wxFileName(path)));
            }
        }
    }
    ReloadDialog->Destroy();
    ReloadDialog = nullptr;
    AskedFiles.clear();
}

void FileModifiedCheckViewClass::HandleDeletedFiles(const std::map<wxString, CodeControlClass*>& deletedOpen) {
    wxString list;
    for (const auto& entry : deletedOpen) {
        entry.second->TreatAsNew();
        DetachSavePoint(entry.second);
        list += entry.first + "\n";
        wxCommandEvent deleted(EVENT_FILE_EXTERNALLY_DELETED);
        deleted.SetString(entry.first);
        Feature.App.EventSink.Publish(deleted);
    }
    wxMessageBox(_("The following files have been deleted externally.\n") +
                     _("You will need to save the file to store the contents.\n\n") + list,
                 _("Warning"), wxOK | wxICON_QUESTION, GetMainWindow());
}

}  // namespace qvn
