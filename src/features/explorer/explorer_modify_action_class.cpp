/*
 * Deletes or renames entries on a worker thread and reports the outcome in one event.
 * SetFilesToDelete or SetFileToRename selects the action and stores copies of its input, which has
 * to happen before queueing: with no action set, BackgroundWork does nothing and posts nothing.
 * The file system is reached through a shared ExplorerFileOperationsClass, which the caller may
 * supply. Failures are posted just like successes, and the event's lists and flags tell them
 * apart.
 */
#include "features/explorer/explorer_modify_action_class.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "project/files/directory.h"
#include "project/text/string_conversions.h"

namespace qvn {

wxDEFINE_EVENT(EVENT_EXPLORER_MODIFY_COMPLETE, ExplorerModifyEventClass);

bool ExplorerFileOperationsClass::RemoveTree(const wxString& path) { return RecursiveRmDir(path); }

bool ExplorerFileOperationsClass::RemoveFile(const wxString& path) {
    // unlink, not remove: an entry listed as a file is never taken for a
    // directory, and a link goes as itself.
    return unlink(path.fn_str()) == 0;
}

namespace {

// Whether both paths name one entry (the same file under another case on a
// file system that ignores case).
bool SameEntry(const char* a, const char* b) {
    // Device and inode number together identify an entry. lstat compares links as themselves, and
    // a path that cannot be read equals nothing.
    struct stat first, second;
    return lstat(a, &first) == 0 && lstat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

}  // namespace

ExplorerFileOperationsClass::RenameResult ExplorerFileOperationsClass::Rename(const wxString& from,
                                                                              const wxString& to) {
    return RenameWithoutReplacing(from, to, true);
}

// Tries an atomic rename that refuses an existing target, then falls back to a separate check and
// rename. Passing false for useFlag goes straight to the fallback.
ExplorerFileOperationsClass::RenameResult RenameWithoutReplacing(const wxString& from, const wxString& to,
                                                                 bool useFlag) {
    using Ops = ExplorerFileOperationsClass;
    // Named buffers keep the converted paths alive for all the calls below.
    wxCharBuffer source = from.fn_str(), target = to.fn_str();
    // An unchanged name succeeds without touching the disk, so the source is not even checked for
    // existence.
    if (from == to) {
        return Ops::RENAME_OK;
    }
#ifdef RENAME_NOREPLACE
    if (useFlag) {
        if (renameat2(AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE) == 0) {
            return Ops::RENAME_OK;
        }
        // The first three codes can mean that the flag is not supported here. EEXIST also goes on,
        // because renaming "a.txt" to "A.txt" where case is ignored finds the source itself as the
        // target. Any other error is final.
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EEXIST) {
            return Ops::RENAME_FAILED;
        }
    }
#else
    (void)useFlag;
#endif
    // The file system refuses the flag, or the target is the source itself
    // under another case: check by lstat, then rename.
    struct stat info;
    // A target that lstat cannot find counts as free.
    if (lstat(target, &info) == 0 && !SameEntry(source, target)) {
        return Ops::RENAME_TARGET_EXISTS;
    }
    return rename(source, target) == 0 ? Ops::RENAME_OK : Ops::RENAME_FAILED;
}

std::shared_ptr<ExplorerFileOperationsClass> DefaultExplorerFileOperations() {
    // The local static is created on first use, and C++ guarantees that this happens once even
    // with several threads.
    static std::shared_ptr<ExplorerFileOperationsClass> operations = std::make_shared<ExplorerFileOperationsClass>();
    return operations;
}

ExplorerModifyEventClass::ExplorerModifyEventClass(int id, const wxFileName& oldFile, const wxString& newName,
                                                   bool wasSuccessful, bool targetExisted)
    : wxEvent(id, EVENT_EXPLORER_MODIFY_COMPLETE),
      OldFile(CloneFileName(oldFile)),
      NewName(newName.wc_str(), newName.length()),
      Action(ExplorerModifyActionClass::ACTION_RENAME),
      WasSuccessful(wasSuccessful),
      TargetExisted(targetExisted) {}

// The delete form leaves OldFile and NewName empty, and TargetExisted has no meaning for it.
ExplorerModifyEventClass::ExplorerModifyEventClass(int id, const std::vector<wxFileName>& dirsDeleted,
                                                   const std::vector<wxFileName>& filesDeleted,
                                                   const std::vector<wxFileName>& dirsNotDeleted,
                                                   const std::vector<wxFileName>& filesNotDeleted, bool wasSuccessful)
    : wxEvent(id, EVENT_EXPLORER_MODIFY_COMPLETE),
      DirsDeleted(CloneFileNames(dirsDeleted)),
      FilesDeleted(CloneFileNames(filesDeleted)),
      DirsNotDeleted(CloneFileNames(dirsNotDeleted)),
      FilesNotDeleted(CloneFileNames(filesNotDeleted)),
      Action(ExplorerModifyActionClass::ACTION_DELETE),
      WasSuccessful(wasSuccessful),
      TargetExisted(false) {}

// Each constructor fixes its own Action, so choosing by Action gives a clone of the same kind.
wxEvent* ExplorerModifyEventClass::Clone() const {
    if (Action == ExplorerModifyActionClass::ACTION_RENAME) {
        return new ExplorerModifyEventClass(GetId(), OldFile, NewName, WasSuccessful, TargetExisted);
    }
    return new ExplorerModifyEventClass(GetId(), DirsDeleted, FilesDeleted, DirsNotDeleted, FilesNotDeleted,
                                        WasSuccessful);
}

// Derives the directory whose contents changed from the first entry at hand, which presumes that
// all entries of one action share a parent. A deleted directory "/a/b/c" gives "/a/b", and so does
// a file "/a/b/x.txt". A delete event with four empty lists gives an empty name.
wxFileName ExplorerModifyEventClass::GetParentDir() const {
    auto parentOf = [](const wxFileName& dir) {
        wxFileName parent = wxFileName::DirName(dir.GetPath(wxPATH_GET_VOLUME));
        // A directory name holds its own name as the last component, so that one is dropped to
        // reach the parent.
        parent.RemoveLastDir();
        return parent;
    };
    auto dirOf = [](const wxFileName& file) { return wxFileName::DirName(file.GetPath(wxPATH_GET_VOLUME)); };
    if (Action == ExplorerModifyActionClass::ACTION_RENAME) {
        return dirOf(OldFile);
    }
    if (!DirsDeleted.empty()) {
        return parentOf(DirsDeleted.front());
    }
    if (!DirsNotDeleted.empty()) {
        return parentOf(DirsNotDeleted.front());
    }
    if (!FilesDeleted.empty()) {
        return dirOf(FilesDeleted.front());
    }
    if (!FilesNotDeleted.empty()) {
        return dirOf(FilesNotDeleted.front());
    }
    return wxFileName();
}

// A null operations pointer selects the shared default, so Operations can be used without a check.
ExplorerModifyActionClass::ExplorerModifyActionClass(int eventId,
                                                     std::shared_ptr<ExplorerFileOperationsClass> operations)
    : ActionClass(eventId),
      Action(ACTION_NONE),
      Operations(operations ? std::move(operations) : DefaultExplorerFileOperations()) {}

// The last setter called decides what runs, since each one overwrites Action.
void ExplorerModifyActionClass::SetFilesToDelete(const std::vector<wxFileName>& dirs,
                                                 const std::vector<wxFileName>& files) {
    Action = ACTION_DELETE;
    DirsToDelete = CloneFileNames(dirs);
    FilesToDelete = CloneFileNames(files);
}

void ExplorerModifyActionClass::SetFileToRename(const wxFileName& file, const wxString& newName) {
    Action = ACTION_RENAME;
    OldFile = CloneFileName(file);
    NewName = wxString(newName.wc_str(), newName.length());
}

wxString ExplorerModifyActionClass::GetLabel() const { return wxT("File System Modification"); }

void ExplorerModifyActionClass::BackgroundWork() {
    if (Action == ACTION_DELETE) {
        Delete();
    } else if (Action == ACTION_RENAME) {
        DoRename();
    }
}

void ExplorerModifyActionClass::Delete() {
    std::vector<wxFileName> dirsDeleted, filesDeleted, dirsNotDeleted, filesNotDeleted;
    bool success = true;
    // A failure does not end the loop; the remaining entries are still tried and sorted into
    // deleted and not deleted. One failure makes success false for good, while two empty lists
    // leave it true.
    for (const wxFileName& dir : DirsToDelete) {
        // Without the separator flag the path comes without a trailing slash.
        bool removed = Operations->RemoveTree(dir.GetPath(wxPATH_GET_VOLUME));
        (removed ? dirsDeleted : dirsNotDeleted).push_back(wxFileName::DirName(dir.GetPath(wxPATH_GET_VOLUME)));
        success = success && removed;
    }
    for (const wxFileName& file : FilesToDelete) {
        bool removed = Operations->RemoveFile(file.GetFullPath());
        (removed ? filesDeleted : filesNotDeleted).push_back(file);
        success = success && removed;
    }
    ExplorerModifyEventClass event(wxID_ANY, dirsDeleted, filesDeleted, dirsNotDeleted, filesNotDeleted, success);
    PostEvent(event);
}

// A bare name that stays inside its directory.
static bool IsBareName(const wxString& name) {
    // A slash would let a name such as "../x" move the file to another directory. A NUL would cut
    // the name short in the C calls, turning "a\0b" into "a".
    return !name.empty() && name != wxT(".") && name != wxT("..") && name.find(wxT('/')) == wxString::npos &&
           name.find(wxT('\0')) == wxString::npos;
}

void ExplorerModifyActionClass::DoRename() {
    // The result starts as failed, so a rejected name is reported without any file system call.
    ExplorerFileOperationsClass::RenameResult result = ExplorerFileOperationsClass::RENAME_FAILED;
    if (IsBareName(NewName)) {
        // The target keeps the old file's directory, and only the name changes.
        wxFileName target(OldFile.GetPath(wxPATH_GET_VOLUME), NewName);
        result = Operations->Rename(OldFile.GetFullPath(), target.GetFullPath());
    }
    // The two flags encode three outcomes: true and false for a rename that worked, false and true
    // for a target that already exists, false and false for any other failure.
    ExplorerModifyEventClass event(wxID_ANY, OldFile, NewName, result == ExplorerFileOperationsClass::RENAME_OK,
                                   result == ExplorerFileOperationsClass::RENAME_TARGET_EXISTS);
    PostEvent(event);
}

}  // namespace qvn
