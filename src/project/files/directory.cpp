/*
 * Walks the files of several sources one step at a time and offers two directory-tree helpers, one
 * collecting paths and one deleting. The search keeps pending files and pending directories on two
 * stacks that Init fills, either with the roots alone or with every qualifying file up front. Each
 * Walk call then pops what it needs, tells the walker when a source starts or ends, and hands over
 * at most one file, so callers loop on More rather than on the result. The search and the deletion
 * share ListEntries, which sorts entries by KindOf, so both treat links the same way.
 */
#include "project/files/directory.h"

#include "project/state/errors.h"
#include "project/files/file_contents.h"

#include <dirent.h>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

namespace qvn {

namespace {

const wxString SEPARATOR = wxString(wxFILE_SEP_PATH);

// The entries of one directory, in the order the system lists them.
struct ListingClass {
    std::vector<wxString> Directories;  // real directories, never links to them
    std::vector<wxString> Files;        // regular files and links to regular files
    std::vector<wxString> Others;       // everything else: links of any other kind, FIFOs, sockets, ...
};

enum class KindClass { DIRECTORY, FILE, OTHER };

// The type from readdir is trusted when it is definite, which saves a system call per entry; only
// DT_UNKNOWN costs an lstat. For example, a link to a regular file reported as DT_UNKNOWN passes
// the lstat block as a link, and the stat below then makes it FILE, while a link to a directory
// ends as OTHER.
KindClass KindOf(const wxString& fullPath, unsigned char type) {
    if (type == DT_DIR) {
        return KindClass::DIRECTORY;
    }
    if (type == DT_REG) {
        return KindClass::FILE;
    }
    struct stat info;
    if (type == DT_UNKNOWN) {
        if (::lstat(fullPath.fn_str(), &info) != 0) {
            return KindClass::OTHER;
        }
        if (S_ISDIR(info.st_mode)) {
            return KindClass::DIRECTORY;
        }
        if (S_ISREG(info.st_mode)) {
            return KindClass::FILE;
        }
        // Only a link gets past this block, to be judged by its target.
        if (!S_ISLNK(info.st_mode)) {
            return KindClass::OTHER;
        }
    } else if (type != DT_LNK) {
        return KindClass::OTHER;
    }
    // A link: walked when it leads to a regular file, never entered.
    if (::stat(fullPath.fn_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        return KindClass::FILE;
    }
    return KindClass::OTHER;
}

// Lists a directory; entries are formed as base + separator + name. A walk
// (forWalk) skips every entry whose name is not valid UTF-8, with one logged
// line naming it: the walkers store and open names by their UTF-8 form,
// which would name another file. False when the directory cannot be opened.
bool ListEntries(const wxString& directory, const wxString& base, bool hidden, ListingClass& listing,
                 bool forWalk) {
    DIR* dir = ::opendir(directory.fn_str());
    if (!dir) {
        return false;
    }
    while (struct dirent* entry = ::readdir(dir)) {
        const char* raw = entry->d_name;
        // "." and ".." are dropped even when hidden entries are wanted, otherwise the recursive
        // callers would go back into the same directory or climb to its parent.
        if (raw[0] == '.' && (raw[1] == '\0' || (raw[1] == '.' && raw[2] == '\0'))) {
            continue;
        }
        if (raw[0] == '.' && !hidden) {
            continue;
        }
        // The check is made on the raw bytes, before the conversion to wxString. Deletion passes
        // forWalk as false, because such entries must go too.
        if (forWalk && !IsValidUtf8(raw, std::strlen(raw))) {
            EditorLogWarning(ERR_FILE_NAME_NOT_UTF8,
                             EscapedFileName((std::string(base.fn_str()) + "/" + raw).c_str()));
            continue;
        }
        wxString name(raw, *wxConvFileName);
        if (name.empty()) {
            continue;  // a name that cannot be represented
        }
        wxString fullPath = base + SEPARATOR + name;
        switch (KindOf(fullPath, entry->d_type)) {
            case KindClass::DIRECTORY: listing.Directories.push_back(fullPath); break;
            case KindClass::FILE: listing.Files.push_back(fullPath); break;
            case KindClass::OTHER: listing.Others.push_back(fullPath); break;
        }
    }
    ::closedir(dir);
    return true;
}

// The directory's text without a trailing separator (the root stays "/").
wxString WithoutTrailingSeparator(const wxString& path) {
    wxString text = path;
    // The length test keeps one character, so "/a//" becomes "/a" and "/" stays as it is.
    while (text.length() > 1 && text.EndsWith(SEPARATOR)) {
        text.RemoveLast();
    }
    return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// Walker
// ---------------------------------------------------------------------------

DirectoryWalkerClass::~DirectoryWalkerClass() = default;

void DirectoryWalkerClass::BeginSearch(const wxString&) {}

void DirectoryWalkerClass::EndSearch() {}

// ---------------------------------------------------------------------------
// Search
// ---------------------------------------------------------------------------

DirectorySearchClass::DirectorySearchClass()
    : TotalFileCount(0), DoHiddenFiles(false), HasBegun(false), HasEnded(false) {}

// Every root is checked before anything is stored, so a false result leaves both stacks empty and
// More false.
bool DirectorySearchClass::Init(const std::vector<SourceClass>& sources, Mode mode, bool doHiddenFiles) {
    TotalFileCount = 0;
    DoHiddenFiles = doHiddenFiles;
    CurrentFiles.clear();
    DirectoriesToVisit.clear();
    SourceRootPaths.clear();
    MatchedFiles.clear();
    Sources.clear();
    Visited.clear();
    HasBegun = HasEnded = false;
    if (sources.empty()) {
        return false;
    }
    for (const SourceClass& source : sources) {
        if (!source.RootDirectory.DirExists()) {
            return false;
        }
    }
    Sources = sources;
    for (const SourceClass& source : Sources) {
        // The trailing separator is what identifies a root later: listed files and sub-directories
        // never end in one, so IsSourceRoot cannot mistake them for a root, even when one source
        // lies inside another.
        wxString root = source.RootDirectory.GetPathWithSep();
        SourceRootPaths.push_back(root);
        if (mode == RECURSIVE) {
            DirectoriesToVisit.push_back(root);
        }
    }
    if (mode == PRECACHE) {
        for (const wxString& root : SourceRootPaths) {
            // Duplicates are tracked per source, so a directory that two sources share is listed
            // for both.
            Visited.clear();
            ListTree(root);
            // Pushed last, the marker is popped first: with files a and b the stack is a, b, root,
            // and the walk gives BeginSearch, then b, then a.
            CurrentFiles.push_back(root);  // marks where the source begins
        }
        Visited.clear();
    }
    return true;
}

bool DirectorySearchClass::InitSingleDirectory(const wxString& path, Mode mode, bool doHiddenFiles) {
    SourceClass source;
    source.RootDirectory.AssignDir(path);
    source.SetIncludeWildcards("*");
    return Init({source}, mode, doHiddenFiles);
}

bool DirectorySearchClass::More() const {
    return !CurrentFiles.empty() || !DirectoriesToVisit.empty();
}

// Any source may accept the file, not just the one being walked.
bool DirectorySearchClass::Qualifies(const wxString& fullPath) {
    for (SourceClass& source : Sources) {
        if (source.Contains(fullPath)) {
            return true;
        }
    }
    return false;
}

bool DirectorySearchClass::IsSourceRoot(const wxString& path) const {
    for (const wxString& root : SourceRootPaths) {
        if (root == path) {
            return true;
        }
    }
    return false;
}

// Identifies a directory by device and inode, so the same directory reached under another path
// counts as visited. A failed stat also gives false, and the callers then skip the directory.
bool DirectorySearchClass::MarkVisited(const wxString& path) {
    struct stat info;
    if (::stat(path.fn_str(), &info) != 0) {
        return false;
    }
    return Visited.insert({static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino)})
        .second;
}

void DirectorySearchClass::ListDirectory(const wxString& path) {
    if (!MarkVisited(path)) {
        return;  // gone, or already listed in this source
    }
    ListingClass listing;
    if (!ListEntries(path, WithoutTrailingSeparator(path), DoHiddenFiles, listing, true)) {
        return;
    }
    for (const wxString& directory : listing.Directories) {
        DirectoriesToVisit.push_back(directory);
    }
    for (const wxString& file : listing.Files) {
        if (Qualifies(file)) {
            CurrentFiles.push_back(file);
        }
    }
}

// Sub-directories are listed before the directory's own files, so those files lie higher on the
// stack and come out first. This gives the same order as the step-by-step mode.
void DirectorySearchClass::ListTree(const wxString& path) {
    if (!MarkVisited(path)) {
        return;
    }
    ListingClass listing;
    if (!ListEntries(path, WithoutTrailingSeparator(path), DoHiddenFiles, listing, true)) {
        return;
    }
    for (const wxString& directory : listing.Directories) {
        ListTree(directory + SEPARATOR);
    }
    for (const wxString& file : listing.Files) {
        if (Qualifies(file)) {
            ++TotalFileCount;
            CurrentFiles.push_back(file);
        }
    }
}

// The previous source is closed only when the next one is entered; Walk itself closes the last
// one.
void DirectorySearchClass::EnterSource(DirectoryWalkerClass& walker, const wxString& root) {
    if (HasBegun) {
        walker.EndSearch();
    }
    walker.BeginSearch(root);
    HasBegun = true;
    HasEnded = false;
}

bool DirectorySearchClass::Walk(DirectoryWalkerClass& walker) {
    // Lists directories until one yields a file, so a single call may pass through several sources
    // without files, each still getting its BeginSearch and EndSearch.
    while (CurrentFiles.empty() && !DirectoriesToVisit.empty()) {
        wxString directory = DirectoriesToVisit.back();
        DirectoriesToVisit.pop_back();
        if (IsSourceRoot(directory)) {
            EnterSource(walker, directory);
            Visited.clear();
        }
        ListDirectory(directory);
    }
    bool hit = false;
    if (!CurrentFiles.empty()) {
        wxString file = CurrentFiles.back();
        CurrentFiles.pop_back();
        if (IsSourceRoot(file)) {
            EnterSource(walker, file);
        } else {
            hit = walker.Walk(file);
            if (hit) {
                MatchedFiles.push_back(file);
            }
        }
    }
    // Closes the last source in the step that empties both stacks, and HasEnded stops later calls
    // from closing it again. If directories remain after the last file, a later call does this.
    if (HasBegun && !HasEnded && !More()) {
        walker.EndSearch();
        HasEnded = true;
    }
    return hit;
}

// ---------------------------------------------------------------------------
// Utilities
// ---------------------------------------------------------------------------

RecursiveDirTraverserClass::RecursiveDirTraverserClass(std::vector<wxString>& fullPaths) : FullPaths(fullPaths) {}

wxDirTraverseResult RecursiveDirTraverserClass::OnFile(const wxString& fileName) {
    // Only what a walk may open: regular files (or links to them) whose
    // names are valid UTF-8.
    if (IsNonUtf8FileName(fileName)) {
        EditorLogWarning(ERR_FILE_NAME_NOT_UTF8, EscapedFileName(fileName));
    } else if (KindOf(fileName, DT_UNKNOWN) == KindClass::FILE) {
        // DT_UNKNOWN makes KindOf look at the file itself, since the traversal passes no type.
        FullPaths.push_back(fileName);
    }
    return wxDIR_CONTINUE;
}

wxDirTraverseResult RecursiveDirTraverserClass::OnDir(const wxString& dirName) {
    if (IsNonUtf8FileName(dirName)) {
        EditorLogWarning(ERR_FILE_NAME_NOT_UTF8, EscapedFileName(dirName));
        return wxDIR_IGNORE;
    }
    struct stat info;
    // lstat is needed here, as stat would describe the target and hide the link. Ignoring a
    // directory skips only its contents; its siblings are still traversed.
    if (::lstat(dirName.fn_str(), &info) != 0 || S_ISLNK(info.st_mode)) {
        return wxDIR_IGNORE;  // never into a link
    }
    return wxDIR_CONTINUE;
}

bool RecursiveRmDir(const wxString& path) {
    wxString base = WithoutTrailingSeparator(path);
    // A link given as the tree (a linked directory in the explorer) goes
    // itself; what it points to is never listed.
    struct stat info;
    // The separator has to be stripped first: with "link/" lstat would follow the link and report
    // the directory behind it.
    if (::lstat(base.fn_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        return ::unlink(base.fn_str()) == 0;
    }
    ListingClass listing;
    // Hidden entries are included because a single one left behind would make the rmdir below
    // fail. The listing is complete and closed before anything is deleted.
    if (ListEntries(base, base, true, listing, false)) {
        for (const wxString& directory : listing.Directories) {
            // The result can be ignored: a sub-directory that stays makes the rmdir of this
            // directory fail as well, so the failure still reaches the caller.
            RecursiveRmDir(directory);
        }
        // Links of every kind are removed themselves, never followed.
        for (const auto* group : {&listing.Files, &listing.Others}) {
            for (const wxString& file : *group) {
                if (::unlink(file.fn_str()) != 0) {
                    wxFAIL_MSG(wxString("could not remove file:") + file);
                }
            }
        }
    }
    // Also tried when the directory could not be listed, since an empty one can be removed without
    // being readable.
    if (::rmdir(base.fn_str()) != 0) {
        wxFAIL_MSG(wxString("could not remove directory:") + base);
        return false;
    }
    return true;
}

}  // namespace qvn
