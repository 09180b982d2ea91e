/*
 * Reads one directory off the GUI thread and delivers what it found as a single event.
 * SetDirectory must have stored the request before the task is queued, since no member is locked
 * here. BackgroundWork then lets ReadEntries fill and count two lists, sorts them and posts them
 * together with the totals. Cancellation is polled between entries and before and after the sort,
 * and a cancelled run posts nothing.
 */
#include "features/explorer/explorer_file_system_action_class.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include <wx/filefn.h>
#include <wx/intl.h>

#include "project/text/string_conversions.h"

namespace qvn {

wxDEFINE_EVENT(EVENT_EXPLORER_LISTING, ExplorerEventClass);

// The error text is rebuilt from its characters, as a plain wxString copy may share its buffer
// with the source in some library builds.
ExplorerEventClass::ExplorerEventClass(int id, const wxFileName& dir, const std::vector<wxFileName>& files,
                                       const std::vector<wxFileName>& subDirs, const wxString& error,
                                       int totalFiles, int totalSubDirs)
    : wxEvent(id, EVENT_EXPLORER_LISTING),
      Dir(CloneFileName(dir)),
      Files(CloneFileNames(files)),
      SubDirs(CloneFileNames(subDirs)),
      Error(error.wc_str(), error.length()),
      TotalFiles(totalFiles),
      TotalSubDirs(totalSubDirs) {}

// Going through the constructor gives the clone its own deep copies as well.
wxEvent* ExplorerEventClass::Clone() const {
    return new ExplorerEventClass(GetId(), Dir, Files, SubDirs, Error, TotalFiles, TotalSubDirs);
}

ExplorerFileSystemActionClass::ExplorerFileSystemActionClass(int eventId)
    : ActionClass(eventId), DoHiddenFiles(false) {}

void ExplorerFileSystemActionClass::SetDirectory(const wxFileName& dir, const std::vector<wxString>& includeWildcards,
                                                 bool doHiddenFiles) {
    Dir = CloneFileName(dir);
    DeepCopy(IncludeWildcards, includeWildcards);
    DoHiddenFiles = doHiddenFiles;
}

wxString ExplorerFileSystemActionClass::GetLabel() const { return wxT("Explorer"); }

// Stops at the first wildcard that matches. With "*.txt" as the only wildcard, "a.txt" passes,
// while ".a.txt" fails even when hidden files are being listed.
bool ExplorerFileSystemActionClass::MatchesWildcards(const wxString& name) const {
    if (IncludeWildcards.empty()) {
        return true;
    }
    for (const wxString& wildcard : IncludeWildcards) {
        if (wxMatchWild(wildcard, name, true)) {
            return true;
        }
    }
    return false;
}

namespace {

// Whether the entry is a directory itself (not a link to one), by the entry's
// type when the file system gives it, else by lstat.
bool IsRealDirectory(int dirFd, const struct dirent* entry) {
    if (entry->d_type != DT_UNKNOWN) {
        return entry->d_type == DT_DIR;
    }
    // Looking the name up relative to the open directory needs no full path. If the call fails,
    // the entry counts as a file.
    struct stat info;
    return fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool ExplorerFileSystemActionClass::ReadEntries(std::vector<wxFileName>& files, std::vector<wxFileName>& subDirs,
                                                int& totalFiles, int& totalSubDirs, bool& cancelled) {
    // The trailing separator lets entry names be appended directly below.
    wxString path = Dir.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
    DIR* dir = opendir(path.fn_str());
    if (!dir) {
        return false;
    }
    int dirFd = dirfd(dir);
    bool first = true;
    while (struct dirent* entry = readdir(dir)) {
        const char* bytes = entry->d_name;
        if (std::strcmp(bytes, ".") == 0 || std::strcmp(bytes, "..") == 0) {
            continue;
        }
        // Hidden entries are dropped before counting, so they are missing from the totals too.
        if (bytes[0] == '.' && !DoHiddenFiles) {
            continue;
        }
        // The first entry is taken without a poll. The break still reaches closedir, so a
        // cancelled read does not leak the handle.
        if (!first && IsCancelled()) {
            cancelled = true;
            break;
        }
        first = false;
        // A failed conversion yields an empty string, so UTF-8 is tried next. If that fails too,
        // the entry is counted but not listed.
        wxString name(bytes, *wxConvFileName);
        if (name.empty()) {
            name = wxString::FromUTF8(bytes);
        }
        if (IsRealDirectory(dirFd, entry)) {
            totalSubDirs++;
            if (!name.empty()) {
                // DirName puts the entry's own name among the directory components, which is where
                // SortExplorerDirs looks for it.
                subDirs.emplace_back(wxFileName::DirName(path + name));
            }
        } else {
            totalFiles++;
            if (!name.empty() && MatchesWildcards(name)) {
                files.emplace_back(path + name);
            }
        }
    }
    // This also closes dirFd, which belongs to the stream.
    closedir(dir);
    return !cancelled;
}

namespace {

// Sorts names by the key of each, computed once per name (not once per
// comparison); equal keys keep no particular order.
template <typename Key>
void SortByKey(std::vector<wxFileName>& names, Key key) {
    // Each key travels with the index of its name. The names "b", "a", "C" sort to (C,2), (a,1),
    // (b,0), and the names are then moved out in the order 2, 1, 0.
    std::vector<std::pair<wxString, size_t>> keys;
    keys.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        keys.emplace_back(key(names[i]), i);
    }
    std::sort(keys.begin(), keys.end(),
              [](const std::pair<wxString, size_t>& a, const std::pair<wxString, size_t>& b) {
                  return a.first.compare(b.first) < 0;
              });
    std::vector<wxFileName> sorted;
    sorted.reserve(names.size());
    for (const auto& entry : keys) {
        sorted.push_back(std::move(names[entry.second]));
    }
    names = std::move(sorted);
}

}  // namespace

void SortExplorerFiles(std::vector<wxFileName>& files) {
    SortByKey(files, [](const wxFileName& file) { return file.GetFullName(); });
}

void SortExplorerDirs(std::vector<wxFileName>& dirs) {
    // A root has no components, and Last() needs at least one, so a root sorts under the empty
    // key.
    SortByKey(dirs, [](const wxFileName& dir) { return dir.GetDirCount() ? dir.GetDirs().Last() : wxString(); });
}

void ExplorerFileSystemActionClass::BackgroundWork() {
    std::vector<wxFileName> files, subDirs;
    int totalFiles = 0, totalSubDirs = 0;
    bool cancelled = false;
    wxString error;
    // False has two meanings here: a cancelled read ends silently, while a directory that did not
    // open still produces an event, carrying the error.
    if (!ReadEntries(files, subDirs, totalFiles, totalSubDirs, cancelled)) {
        if (cancelled) {
            return;
        }
        files.clear();
        subDirs.clear();
        totalFiles = totalSubDirs = 0;
        error = _("Could not open directory:") + Dir.GetFullPath();
    }
    if (IsCancelled()) {
        return;
    }
    SortExplorerFiles(files);
    SortExplorerDirs(subDirs);
    if (IsCancelled()) {
        return;
    }
    ExplorerEventClass event(wxID_ANY, Dir, files, subDirs, error, totalFiles, totalSubDirs);
    PostEvent(event);
}

}  // namespace qvn
