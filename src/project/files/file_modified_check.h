// The check for files changed or deleted by other programs: a task that
// compares each file's modification time now with the time the caller last
// knew and reports the modified and the deleted files in one event.
//
// Threads: FileModifiedTimeClass and FilesModifiedEventClass copy their file
// names deeply, so copies can cross threads. The task is configured on the
// GUI thread (SetFiles) before it is queued; then only its worker touches it.
#pragma once

#include <vector>

#include <wx/datetime.h>
#include <wx/event.h>
#include <wx/filename.h>

#include "project/files/file_events.h"
#include "project/tasks/action_class.h"

namespace qvn {

// One file to check and the modification time the caller last knew
// (invalid when not known).
class FileModifiedTimeClass {
public:
    FileModifiedTimeClass();
    FileModifiedTimeClass(const wxFileName& fileName, const wxDateTime& fileTime);
    FileModifiedTimeClass(const FileModifiedTimeClass& other);
    FileModifiedTimeClass& operator=(const FileModifiedTimeClass& other);

    wxFileName FileName;
    wxDateTime FileTime;
};

// The result of a check (type EVENT_FILE_MODIFIED_CHECK_COMPLETE; id = the
// checking task's event id). ModifiedTimes[i] is the new time of Modified[i].
class FilesModifiedEventClass : public wxEvent {
public:
    FilesModifiedEventClass(int id, const std::vector<wxFileName>& modified,
                            const std::vector<wxDateTime>& modifiedTimes, const std::vector<wxFileName>& deleted);
    wxEvent* Clone() const override;

    std::vector<wxFileName> Modified;
    std::vector<wxDateTime> ModifiedTimes;
    std::vector<wxFileName> Deleted;
};

// Whether a file whose time moved from known to now counts as modified:
// the difference in whole seconds (fraction dropped toward zero) is more than
// 1 or less than -60, so small shifts of clocks and file systems are ignored.
// An invalid known time counts as modified.
bool IsFileTimeModified(const wxDateTime& known, const wxDateTime& now);

// The file's modification time to the millisecond (the library's own reader
// drops the fraction, which would shift the thresholds above by up to a
// second); wxDefaultDateTime when it cannot be read. Any thread.
wxDateTime FileModifiedTime(const wxFileName& fileName);
wxDateTime FileModifiedTime(const wxString& fullPath);

class FileModifiedCheckActionClass : public ActionClass {
public:
    explicit FileModifiedCheckActionClass(int eventId);

    // GUI thread, before queueing: replaces the files with deep copies.
    void SetFiles(const std::vector<FileModifiedTimeClass>& files);

    // For each file in order, unless cancelled (tested before every file): a
    // missing file is deleted; a file whose time cannot be read is skipped;
    // else it is modified when IsFileTimeModified holds. Then, unless
    // cancelled, posts one FilesModifiedEventClass, also when all lists are empty.
    void BackgroundWork() override;
    // "Checking File Modifications".
    wxString GetLabel() const override;

private:
    std::vector<FileModifiedTimeClass> Files;
};

}  // namespace qvn
