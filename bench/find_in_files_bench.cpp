// Find in files as its task drives it, on one thread: walk a tree (hidden
// files too), collect every hit of every file, and optionally rewrite the
// files that had hits.
//
// Usage: find_in_files_bench find ROOT MODE EXPRESSION
//          prints "files N hits N seconds S" (MODE 0 exact, 1 case-insensitive, 2 regex)
//        find_in_files_bench replace ROOT EXPRESSION REPLACEMENT
//          finds EXPRESSION exactly, replaces it in the files that hold it and
//          prints "replace files N written N seconds S" (the replace pass alone)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/init.h>

#include "features/find_in_files/find_in_files_class.h"
#include "features/find_in_files/find_in_files_hit_class.h"
#include "project/files/directory.h"
#include "project/text/string_conversions.h"

using namespace qvn;

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The walk of the task: every file of the tree, its hits made into hit
// records as the task posts them; returns the files with hits.
std::vector<wxString> Find(FindInFilesClass& request, long& hitCount) {
    DirectorySearchClass search;
    std::vector<wxString> files;
    if (!search.Init({request.Source}, DirectorySearchClass::RECURSIVE, true)) {
        return files;
    }
    while (search.More()) {
        if (!search.Walk(request)) {
            continue;
        }
        const wxString& path = search.GetMatchedFiles().back();
        std::vector<FindInFilesHitClass> hits;
        do {
            hits.emplace_back(path, IcuToWx(request.GetCurrentLine()), request.GetLineNumber(),
                              request.GetLineOffset(), request.GetFileOffset(), request.GetMatchLength());
        } while (request.FindNext());
        hitCount += static_cast<long>(hits.size());
        files.push_back(path);
    }
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    wxInitializer initializer;
    if (argc != 5) {
        fprintf(stderr, "usage: %s find ROOT MODE EXPRESSION | replace ROOT EXPRESSION REPLACEMENT\n", argv[0]);
        return 2;
    }
    const std::string command = argv[1];
    const bool replace = command == "replace";
    FindInFilesClass request(UnicodeString::fromUTF8(replace ? argv[3] : argv[4]),
                             replace ? FinderClass::EXACT : atoi(argv[3]));
    if (replace) {
        request.ReplaceExpression = UnicodeString::fromUTF8(argv[4]);
    }
    request.Source.RootDirectory.AssignDir(wxString::FromUTF8(argv[2]));
    request.Source.SetIncludeWildcards("*");
    if (!request.Prepare()) {
        fprintf(stderr, "the expression does not prepare\n");
        return 1;
    }
    long hits = 0;
    auto start = std::chrono::steady_clock::now();
    const std::vector<wxString> files = Find(request, hits);
    if (!replace) {
        printf("files %zu hits %ld seconds %.6f\n", files.size(), hits, Seconds(start));
        return 0;
    }
    start = std::chrono::steady_clock::now();
    int written = 0;
    for (const wxString& file : files) {
        written += request.ReplaceAllMatchesInFile(file) > 0;
    }
    printf("replace files %zu written %d seconds %.6f\n", files.size(), written, Seconds(start));
    return 0;
}
