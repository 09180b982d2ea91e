// The explorer's directory listing: a task that reads one directory on a
// worker thread and hands its matching files and every sub-directory back to
// the GUI thread in one ExplorerEventClass.
//
// Entries are classified by lstat: a link (to a directory, to a file or
// dangling) is listed among the files as itself, so that everything the
// explorer does with it acts on the link and never on what it points to.
#pragma once

#include <vector>

#include <wx/event.h>
#include <wx/filename.h>
#include <wx/string.h>

#include "project/tasks/action_class.h"

namespace qvn {

// The result of one listing. Built on the worker thread from fresh copies,
// read on the GUI thread: nothing in it shares a buffer with the task.
class ExplorerEventClass : public wxEvent {
public:
    ExplorerEventClass(int id, const wxFileName& dir, const std::vector<wxFileName>& files,
                       const std::vector<wxFileName>& subDirs, const wxString& error, int totalFiles,
                       int totalSubDirs);
    wxEvent* Clone() const override;

    wxFileName Dir;                    // the directory that was listed
    std::vector<wxFileName> Files;     // the files kept (full names), sorted
    std::vector<wxFileName> SubDirs;   // every sub-directory (directory names), sorted
    wxString Error;                    // empty, or why the directory could not be opened
    int TotalFiles;                    // file entries read, matching or not
    int TotalSubDirs;                  // sub-directory entries read
};

// EVENT_EXPLORER_LISTING: ExplorerEventClass, one per completed listing.
wxDECLARE_EVENT(EVENT_EXPLORER_LISTING, ExplorerEventClass);

class ExplorerFileSystemActionClass : public ActionClass {
public:
    explicit ExplorerFileSystemActionClass(int eventId);

    // GUI thread, before queueing. dir is a directory name; an empty wildcard
    // list keeps every file. Everything is copied.
    void SetDirectory(const wxFileName& dir, const std::vector<wxString>& includeWildcards, bool doHiddenFiles);

    // Worker thread. Posts one ExplorerEventClass unless cancelled; a
    // directory that cannot be opened gives empty lists and the error text.
    void BackgroundWork() override;
    wxString GetLabel() const override;

    // The file filter, on a bare name: true with no wildcards, else when one
    // matches (wxMatchWild, dot-special: a dot-file passes no wildcard).
    bool MatchesWildcards(const wxString& name) const;

private:
    // Reads the entries into files and subDirs; false when the directory
    // could not be opened or the task was cancelled (cancelled tells which).
    bool ReadEntries(std::vector<wxFileName>& files, std::vector<wxFileName>& subDirs, int& totalFiles,
                     int& totalSubDirs, bool& cancelled);

    wxFileName Dir;
    std::vector<wxString> IncludeWildcards;
    bool DoHiddenFiles;
};

// Sorts files by full name and directories by last component, both by the
// ordinal, case-sensitive comparison (upper-case names first).
void SortExplorerFiles(std::vector<wxFileName>& files);
void SortExplorerDirs(std::vector<wxFileName>& dirs);

}  // namespace qvn
