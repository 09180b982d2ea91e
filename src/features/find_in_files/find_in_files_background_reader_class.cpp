/*
 * Searches a directory for the request's matches, or replaces them in a given list of files.
 * InitForFind or InitForReplace copies the request and the skip list and prepares the search;
 * BackgroundFileRead or BackgroundFileMatch then does the work. Both check the path against the
 * skip list before they post hits or rewrite a file.
 */
#include "features/find_in_files/find_in_files_background_reader_class.h"

#include "features/find_in_files/find_in_files_hit_class.h"
#include "project/text/string_conversions.h"

namespace qvn {

FindInFilesBackgroundReaderClass::FindInFilesBackgroundReaderClass(int eventId)
    : BackgroundFileReaderClass(eventId) {}

void FindInFilesBackgroundReaderClass::SetSkipFiles(const std::vector<wxString>& skipFiles) {
    SkipFiles.clear();
    for (const wxString& file : skipFiles) {
        // Rebuilds the string from its characters, so that no buffer is shared with the caller's
        // list.
        SkipFiles.insert(CanonicalFilePath(wxString(file.wc_str(), file.length())));
    }
}

bool FindInFilesBackgroundReaderClass::IsSkipped(const wxString& fullPath) const {
    // An empty set answers at once, without resolving the path on disk.
    return !SkipFiles.empty() && SkipFiles.count(CanonicalFilePath(fullPath)) > 0;
}

bool FindInFilesBackgroundReaderClass::InitForFind(const FindInFilesClass& findInFiles,
                                                   const std::vector<wxString>& skipFiles, bool doHiddenFiles) {
    FindInFiles = findInFiles;
    SetSkipFiles(skipFiles);
    const std::vector<SourceClass> sources(1, FindInFiles.Source);
    const bool walks = Init(sources, DirectorySearchClass::RECURSIVE, doHiddenFiles);
    return FindInFiles.Prepare() && walks;
}

bool FindInFilesBackgroundReaderClass::InitForReplace(const FindInFilesClass& findInFiles,
                                                      const std::vector<wxString>& skipFiles,
                                                      const std::vector<wxString>& files) {
    FindInFiles = findInFiles;
    SetSkipFiles(skipFiles);
    std::vector<wxString> copies;
    DeepCopy(copies, files);
    // Kept in a variable so that InitMatched runs even when the request does not prepare.
    const bool prepared = FindInFiles.Prepare();
    return InitMatched(copies) && prepared;
}

wxString FindInFilesBackgroundReaderClass::GetLabel() const { return "Find In Files"; }

bool FindInFilesBackgroundReaderClass::BackgroundFileRead(DirectorySearchClass& search) {
    if (!search.Walk(FindInFiles)) {
        return false;
    }
    const wxString fullPath = search.GetMatchedFiles().back();
    if (IsSkipped(fullPath) || IsCancelled()) {
        return true;
    }
    std::vector<FindInFilesHitClass> hits;
    do {
        // Walk leaves FindInFiles on the file's first hit, so that one is stored before FindNext
        // is called. A hit stands for a line: of 1500 matching lines the first 1000 are reported.
        hits.emplace_back(fullPath, IcuToWx(FindInFiles.GetCurrentLine()), FindInFiles.GetLineNumber(),
                          FindInFiles.GetLineOffset(), FindInFiles.GetFileOffset(), FindInFiles.GetMatchLength());
    } while (static_cast<int>(hits.size()) < MAX_HITS_PER_FILE && FindInFiles.FindNext());
    FindInFilesHitEventClass event(GetEventId(), hits);
    PostEvent(event);
    return true;
}

bool FindInFilesBackgroundReaderClass::BackgroundFileMatch(const wxString& fullPath) {
    if (IsSkipped(fullPath)) {
        return false;
    }
    // True means that the file was rewritten; a failure to read, decode or write it gives 0.
    return FindInFiles.ReplaceAllMatchesInFile(fullPath) > 0;
}

}  // namespace qvn
