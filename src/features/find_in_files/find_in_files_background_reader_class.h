// The find-in-files task: on a worker thread of the first pool it walks the
// request's directory and posts one EVENT_FIND_IN_FILES_HITS per file with
// hits (find), or rewrites a list of files (replace).
//
// Files open in editors are named in the skip list: they are never read or
// rewritten here (the panel works on the editors' texts). Paths are compared
// canonically (CanonicalFilePath), so a linked root or a doubled separator
// does not hide an open file. A file reports at most MAX_HITS_PER_FILE hits.
//
// Threads: Init* on the GUI thread before queueing; the rest on the worker.
#pragma once

#include <set>
#include <vector>

#include <wx/string.h>

#include "features/find_in_files/find_in_files_class.h"
#include "project/files/directory.h"

namespace qvn {

class FindInFilesBackgroundReaderClass : public BackgroundFileReaderClass {
public:
    // The most hits one file reports (the results panel shows no more).
    static constexpr int MAX_HITS_PER_FILE = 1000;

    explicit FindInFilesBackgroundReaderClass(int eventId);

    // Find mode over the request's Source (recursive, hidden files as
    // asked). False when the root does not exist or the request does not prepare.
    bool InitForFind(const FindInFilesClass& findInFiles, const std::vector<wxString>& skipFiles, bool doHiddenFiles);
    // Replace mode over the files. False when the request does not prepare
    // or the list is empty.
    bool InitForReplace(const FindInFilesClass& findInFiles, const std::vector<wxString>& skipFiles,
                        const std::vector<wxString>& files);

    wxString GetLabel() const override;

    FindInFilesClass FindInFiles;

protected:
    bool BackgroundFileRead(DirectorySearchClass& search) override;
    bool BackgroundFileMatch(const wxString& fullPath) override;

private:
    void SetSkipFiles(const std::vector<wxString>& skipFiles);
    bool IsSkipped(const wxString& fullPath) const;

    std::set<wxString> SkipFiles;  // canonical paths
};

}  // namespace qvn
