// The explorer's rename and delete: a task that runs on the panel's own
// worker thread and reports in one ExplorerModifyEventClass.
//
// Every removal and rename goes through ExplorerFileOperationsClass, so that
// tests can make an entry impossible to remove or rename (root removes
// anything). A rename never replaces an existing entry of any kind and never
// falls back to copying.
#pragma once

#include <memory>
#include <vector>

#include <wx/event.h>
#include <wx/filename.h>
#include <wx/string.h>

#include "project/tasks/action_class.h"

namespace qvn {

// The file-system calls of the modify task. Any thread; implementations keep
// no state that the calls share.
class ExplorerFileOperationsClass {
public:
    enum RenameResult {
        RENAME_OK = 0,
        RENAME_TARGET_EXISTS = 1,  // an entry of that name is there (left intact)
        RENAME_FAILED = 2,         // any other failure
    };

    virtual ~ExplorerFileOperationsClass() = default;
    // Removes a directory and everything below it (links as themselves);
    // true when the directory itself is gone.
    virtual bool RemoveTree(const wxString& path);
    // Removes one file or link; true when it is gone.
    virtual bool RemoveFile(const wxString& path);
    // Renames from to to without replacing anything at to. Renaming onto the
    // same entry under another case (index.php to Index.php) is allowed.
    virtual RenameResult Rename(const wxString& from, const wxString& to);
};

// The rename of ExplorerFileOperationsClass: renameat2 with RENAME_NOREPLACE
// when useFlag is set, else (and where the file system refuses the flag) an
// lstat check and rename. Never copies.
ExplorerFileOperationsClass::RenameResult RenameWithoutReplacing(const wxString& from, const wxString& to,
                                                                 bool useFlag);

// The default operations, shared by every task that was given none.
std::shared_ptr<ExplorerFileOperationsClass> DefaultExplorerFileOperations();

class ExplorerModifyEventClass : public wxEvent {
public:
    // A rename result.
    ExplorerModifyEventClass(int id, const wxFileName& oldFile, const wxString& newName, bool wasSuccessful,
                             bool targetExisted = false);
    // A delete result.
    ExplorerModifyEventClass(int id, const std::vector<wxFileName>& dirsDeleted,
                             const std::vector<wxFileName>& filesDeleted, const std::vector<wxFileName>& dirsNotDeleted,
                             const std::vector<wxFileName>& filesNotDeleted, bool wasSuccessful);
    wxEvent* Clone() const override;

    // The directory in which the change happened (empty when nothing was
    // asked): the renamed entry's directory, else the parent of the first
    // directory deleted or not deleted, else the directory of the first file.
    wxFileName GetParentDir() const;

    wxFileName OldFile;                       // rename: the entry under its old name
    wxString NewName;                         // rename: the new bare name
    std::vector<wxFileName> DirsDeleted;      // delete: directories removed
    std::vector<wxFileName> FilesDeleted;     // delete: files removed
    std::vector<wxFileName> DirsNotDeleted;   // delete: directories that stayed
    std::vector<wxFileName> FilesNotDeleted;  // delete: files that stayed
    int Action;                               // ACTION_DELETE or ACTION_RENAME
    bool WasSuccessful;                       // rename done / every removal done
    bool TargetExisted;                       // rename: failed because the new name was taken
};

// EVENT_EXPLORER_MODIFY_COMPLETE: ExplorerModifyEventClass, one per rename or delete.
wxDECLARE_EVENT(EVENT_EXPLORER_MODIFY_COMPLETE, ExplorerModifyEventClass);

class ExplorerModifyActionClass : public ActionClass {
public:
    enum { ACTION_NONE = 0, ACTION_DELETE = 1, ACTION_RENAME = 2 };

    // operations null: the default ones.
    explicit ExplorerModifyActionClass(int eventId,
                                       std::shared_ptr<ExplorerFileOperationsClass> operations = nullptr);

    // GUI thread, before queueing; everything is copied.
    void SetFilesToDelete(const std::vector<wxFileName>& dirs, const std::vector<wxFileName>& files);
    // file is the entry to rename (a directory too, held as a file name);
    // newName a bare name.
    void SetFileToRename(const wxFileName& file, const wxString& newName);

    // Worker thread. Runs to its end (no cancel), then posts one event;
    // nothing when no action was set.
    void BackgroundWork() override;
    wxString GetLabel() const override;

    int Action;

private:
    void Delete();
    void DoRename();

    std::vector<wxFileName> DirsToDelete;
    std::vector<wxFileName> FilesToDelete;
    wxFileName OldFile;
    wxString NewName;
    std::shared_ptr<ExplorerFileOperationsClass> Operations;
};

}  // namespace qvn
