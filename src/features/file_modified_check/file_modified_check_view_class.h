// Brings the open pages up to date with their files when the program becomes
// active again: an untouched page of a changed file reloads silently, pages
// with unsaved edits are offered in the reload dialog, and pages whose file
// was deleted become untitled pages that keep their text.
//
// Threads: GUI thread only; the disk look-ups run in the check task.
#pragma once

#include <map>
#include <vector>

#include <wx/filename.h>

#include "features/file_modified_check/file_modified_check_feature_class.h"
#include "project/view/feature_view_class.h"

namespace qvn {

class FileModifiedReloadDialogClass;

class FileModifiedCheckViewClass : public FeatureViewClass {
public:
    explicit FileModifiedCheckViewClass(FileModifiedCheckFeatureClass& feature);
    ~FileModifiedCheckViewClass() override;

    FileModifiedCheckFeatureClass& Feature;
    // Exists exactly while the reload dialog is shown.
    FileModifiedReloadDialogClass* ReloadDialog;
    // The files the user checked in the reload dialog.
    std::vector<wxFileName> FilesToReload;
    // Set while the open files are collected for a check.
    bool IsChecking;

private:
    void OnAppActivated(wxCommandEvent& event);
    void OnFileModifiedCheckComplete(FilesModifiedEventClass& event);
    // Queues a check of every named page of the visible notebooks.
    void CheckOpenFiles();
    // Reloads the page from disk, keeping its caret line, and publishes
    // EVENT_APP_FILE_REVERTED.
    void ReloadFile(CodeControlClass* codeControl);
    // Asks which edited pages to reload; on OK reloads the checked ones and
    // lets the unchecked ones take their file's new time, so that they are
    // not offered again until the file changes once more.
    void PromptReloadFiles(const std::map<wxString, CodeControlClass*>& toAsk);
    // Makes the pages untitled, tells the sink and warns the user.
    void HandleDeletedFiles(const std::map<wxString, CodeControlClass*>& deletedOpen);

    // The paths the reload dialog shows now.
    std::vector<wxFileName> AskedFiles;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace qvn
