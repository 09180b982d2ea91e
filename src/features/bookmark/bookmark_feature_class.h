// Bookmarks: lines of files that the user can jump between across files. The
// list lives for the whole run and is never saved; the view keeps it in step
// with the editors, where a bookmark shows as marker 4.
//
// Threads: GUI thread only.
#pragma once

#include <vector>

#include <wx/filename.h>

#include "project/app/feature_class.h"

namespace qvn {

class BookmarkClass {
public:
    BookmarkClass() = default;
    BookmarkClass(const wxFileName& fileName, int lineNumber, int handle)
        : FileName(fileName), LineNumber(lineNumber), Handle(handle) {}

    // Same line and the same file (native path rules).
    bool operator==(const BookmarkClass& other) const {
        return LineNumber == other.LineNumber && FileName.SameAs(other.FileName);
    }

    wxFileName FileName;
    // 1-based; -1 once the marker is gone.
    int LineNumber = 0;
    // The handle of the marker in the file's editor; -1 when no editor of
    // the file shows it.
    int Handle = -1;
};

class BookmarkFeatureClass : public FeatureClass {
public:
    explicit BookmarkFeatureClass(AppClass& app) : FeatureClass(app) {}

    // In the order they were set.
    std::vector<BookmarkClass> Bookmarks;
    // The index last jumped to; -1 at first.
    int CurrentIndex = -1;
};

}  // namespace qvn
