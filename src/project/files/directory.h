// Walking the files of a set of sources one file per call, the background
// task built on it, and two small directory utilities.
//
// DirectorySearchClass yields the files that some source contains (root,
// include and exclude wildcards) and tells a DirectoryWalkerClass when it
// enters and leaves each source, so that a task can check its cancel flag and
// report progress between files. Both internal lists are stacks: sources are
// walked from the last to the first, the files of a directory in the reverse
// of their listing order and before those of its sub-directories, and the
// last-listed sub-directory first (depth first).
//
// Links: a link to a directory is never entered (neither the search nor the
// utilities follow one, so a link loop cannot make them run forever or
// recurse without end), a directory is listed at most once per source, and
// only regular files (or links to them) are walked, never FIFOs or devices.
// An entry whose name is not valid UTF-8 is skipped with one logged line.
//
// Threads: a search and a reader are used by one thread at a time: configured
// on the GUI thread with one of the Init operations, then used only by the
// worker that runs the task. The sources are private copies.
#pragma once

#include <deque>
#include <set>
#include <utility>
#include <vector>

#include <wx/dir.h>
#include <wx/string.h>

#include "project/files/file_events.h"
#include "project/files/projects.h"
#include "project/tasks/action_class.h"

namespace qvn {

// Whatever walks the files of a set of sources.
class DirectoryWalkerClass {
public:
    virtual ~DirectoryWalkerClass();
    // The search enters the files of the source with this root (which ends
    // in a separator). Does nothing by default.
    virtual void BeginSearch(const wxString& sourceRootPath);
    // Called once per matching file with its full path; true means the file
    // matched for the walker's own purpose and is recorded by the search.
    virtual bool Walk(const wxString& fullPath) = 0;
    // The files of the current source are done. Does nothing by default.
    virtual void EndSearch();
};

class DirectorySearchClass {
public:
    enum Mode {
        RECURSIVE = 0,  // list each directory only when the walk reaches it
        PRECACHE = 1,   // list everything in Init, so the total is known first
    };

    DirectorySearchClass();

    // Prepares a new search over copies of the sources. False, with nothing
    // to walk, when the list is empty or some source's root does not exist.
    bool Init(const std::vector<SourceClass>& sources, Mode mode = RECURSIVE, bool doHiddenFiles = false);
    // Init with one source: that directory, include "*", no exclude.
    bool InitSingleDirectory(const wxString& path, Mode mode = RECURSIVE, bool doHiddenFiles = false);

    // Files or directories remain.
    bool More() const;
    // Advances by one file: gives the walker BeginSearch / EndSearch as the
    // walk enters and leaves sources, and Walk for at most one file. Returns
    // what Walk returned (false when this step walked no file).
    bool Walk(DirectoryWalkerClass& walker);

    // The files for which the walker returned true, in walking order.
    const std::vector<wxString>& GetMatchedFiles() const { return MatchedFiles; }
    // In PRECACHE mode the number of qualifying files; 0 in RECURSIVE mode.
    int GetTotalFileCount() const { return TotalFileCount; }

private:
    bool Qualifies(const wxString& fullPath);
    bool IsSourceRoot(const wxString& path) const;
    bool MarkVisited(const wxString& path);
    void ListDirectory(const wxString& path);
    void ListTree(const wxString& path);
    void EnterSource(DirectoryWalkerClass& walker, const wxString& root);

    std::vector<wxString> MatchedFiles;
    std::deque<wxString> CurrentFiles;        // a stack; in PRECACHE also the root markers
    std::deque<wxString> DirectoriesToVisit;  // a stack
    std::vector<wxString> SourceRootPaths;    // each with a trailing separator
    std::vector<SourceClass> Sources;
    std::set<std::pair<unsigned long long, unsigned long long>> Visited;  // device and inode
    int TotalFileCount;
    bool DoHiddenFiles;
    bool HasBegun;
    bool HasEnded;
};

// A task that walks a search (mode 0), or a given list of files (mode 1), on
// a worker thread. After each step it posts EVENT_BACKGROUND_FILE_READ (int =
// steps so far; the extra long is 1 when the step was a hit, or in mode 1
// when the file was processed, else 0) and at the end, unless cancelled,
// EVENT_BACKGROUND_FILE_READ_COMPLETE (int = the mode). A cancelled reader posts nothing more.
class BackgroundFileReaderClass : public ActionClass {
public:
    explicit BackgroundFileReaderClass(int eventId);

    // GUI thread, before queueing. Mode 0 over the sources; see DirectorySearchClass::Init.
    bool Init(const std::vector<SourceClass>& sources, DirectorySearchClass::Mode mode = DirectorySearchClass::RECURSIVE,
              bool doHiddenFiles = false);
    bool InitSingleDirectory(const wxString& path,
                             DirectorySearchClass::Mode mode = DirectorySearchClass::RECURSIVE,
                             bool doHiddenFiles = false);
    // Mode 1 over the given files; false when the list is empty.
    bool InitMatched(const std::vector<wxString>& files);

    void BackgroundWork() override;

protected:
    // Walks the next file of the search (the subclass being the walker,
    // typically search.Walk(*this)); true when it was a hit. Worker thread.
    virtual bool BackgroundFileRead(DirectorySearchClass& search) = 0;
    // Processes one given file; worker thread.
    virtual bool BackgroundFileMatch(const wxString& fullPath) = 0;

    DirectorySearchClass Search;
    std::vector<wxString> Files;
    int Mode;

private:
    void PostRead(int count, bool hit);
};

// Collects the full path of every regular file (or link to one) below a
// directory, without entering links to directories. Names that are not valid
// UTF-8 are skipped with one logged line each. Hand it to wxDir::Traverse.
class RecursiveDirTraverserClass : public wxDirTraverser {
public:
    explicit RecursiveDirTraverserClass(std::vector<wxString>& fullPaths);
    wxDirTraverseResult OnFile(const wxString& fileName) override;
    wxDirTraverseResult OnDir(const wxString& dirName) override;

private:
    std::vector<wxString>& FullPaths;
};

// Deletes a directory tree. A link, whether it is the path itself or inside
// the tree, is removed itself, never what it points to. Entries that cannot
// be removed are left and the walk goes on; the result is whether the
// directory (or the link) itself was removed.
bool RecursiveRmDir(const wxString& path);

}  // namespace qvn
