/*
 * Finds which of a list of files changed or vanished since their times were last noted. SetFiles
 * stores the list, BackgroundWork compares each stored time with the one on disk, and the
 * resulting lists leave in a single event. File names are rebuilt at every copy along this path,
 * so the caller, the worker and the event's receiver hold separate strings.
 */
#include "project/files/file_modified_check.h"

#include <sys/stat.h>

namespace qvn {

namespace {

// A file name built anew from its text, sharing no buffer with the source.
wxFileName DeepCopy(const wxFileName& name) {
    // Passing a bare character pointer forces a new buffer; passing the wxString itself could
    // share one where the underlying string is reference counted.
    return wxFileName(wxString(name.GetFullPath().wc_str()));
}

std::vector<wxFileName> DeepCopy(const std::vector<wxFileName>& names) {
    std::vector<wxFileName> copies;
    copies.reserve(names.size());
    for (const wxFileName& name : names) {
        copies.push_back(DeepCopy(name));
    }
    return copies;
}

}  // namespace

FileModifiedTimeClass::FileModifiedTimeClass() = default;

FileModifiedTimeClass::FileModifiedTimeClass(const wxFileName& fileName, const wxDateTime& fileTime)
    : FileName(DeepCopy(fileName)), FileTime(fileTime) {}

FileModifiedTimeClass::FileModifiedTimeClass(const FileModifiedTimeClass& other)
    : FileName(DeepCopy(other.FileName)), FileTime(other.FileTime) {}

FileModifiedTimeClass& FileModifiedTimeClass::operator=(const FileModifiedTimeClass& other) {
    if (this != &other) {
        FileName = DeepCopy(other.FileName);
        FileTime = other.FileTime;
    }
    return *this;
}

FilesModifiedEventClass::FilesModifiedEventClass(int id, const std::vector<wxFileName>& modified,
                                                 const std::vector<wxDateTime>& modifiedTimes,
                                                 const std::vector<wxFileName>& deleted)
    : wxEvent(id, EVENT_FILE_MODIFIED_CHECK_COMPLETE),
      Modified(DeepCopy(modified)),
      ModifiedTimes(modifiedTimes),
      Deleted(DeepCopy(deleted)) {}

// Queued events are delivered as clones, so the copy is built through the constructor, which
// copies the names deeply. That constructor takes no event object, hence the separate call.
wxEvent* FilesModifiedEventClass::Clone() const {
    FilesModifiedEventClass* copy = new FilesModifiedEventClass(GetId(), Modified, ModifiedTimes, Deleted);
    copy->SetEventObject(GetEventObject());
    return copy;
}

bool IsFileTimeModified(const wxDateTime& known, const wxDateTime& now) {
    if (!known.IsValid()) {
        return true;
    }
    // Going forward, 1999 ms gives 1 and is ignored, while 2000 ms gives 2 and counts. Going back,
    // -60999 ms gives -60 and is ignored, while -61000 ms counts. The caller must pass a valid
    // now.
    wxLongLong milliseconds = now.Subtract(known).GetMilliseconds();
    long long seconds = milliseconds.GetValue() / 1000;  // toward zero
    return seconds > 1 || seconds < -60;
}

wxDateTime FileModifiedTime(const wxFileName& fileName) {
    return FileModifiedTime(fileName.GetFullPath());
}

wxDateTime FileModifiedTime(const wxString& fullPath) {
    struct stat info;
    if (::stat(fullPath.fn_str(), &info) != 0) {
        return wxDefaultDateTime;
    }
    // Widening before the multiplication keeps it in 64 bits; 5 s and 250000000 ns give 5250.
    long long milliseconds = static_cast<long long>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
    return wxDateTime(wxLongLong(milliseconds));
}

FileModifiedCheckActionClass::FileModifiedCheckActionClass(int eventId) : ActionClass(eventId) {}

void FileModifiedCheckActionClass::SetFiles(const std::vector<FileModifiedTimeClass>& files) {
    // The vector copies through FileModifiedTimeClass's own copy operations, which is what makes
    // the names deep copies.
    Files = files;
}

void FileModifiedCheckActionClass::BackgroundWork() {
    std::vector<wxFileName> modified;
    std::vector<wxDateTime> modifiedTimes;
    std::vector<wxFileName> deleted;
    for (const FileModifiedTimeClass& file : Files) {
        if (IsCancelled()) {
            return;
        }
        if (!file.FileName.FileExists()) {
            deleted.push_back(file.FileName);
            continue;
        }
        wxDateTime now = FileModifiedTime(file.FileName);
        // The file can vanish after the existence test; an invalid time must not reach the
        // subtraction in IsFileTimeModified.
        if (!now.IsValid()) {
            continue;
        }
        if (IsFileTimeModified(file.FileTime, now)) {
            modified.push_back(file.FileName);
            modifiedTimes.push_back(now);
        }
    }
    if (IsCancelled()) {
        return;
    }
    FilesModifiedEventClass event(GetEventId(), modified, modifiedTimes, deleted);
    PostEvent(event);
}

wxString FileModifiedCheckActionClass::GetLabel() const {
    return "Checking File Modifications";
}

}  // namespace qvn
