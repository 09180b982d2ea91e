// The engine over the WordPress tree (the application corpus's package, all
// its files, hidden ones too, links left out): the (file, line) pairs of
// GNU grep, and the hits of the plain search.
#include "features/find_in_files/find_in_files_class.h"

#include <sys/stat.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "find_in_files_support.h"
#include "project/files/directory.h"

using namespace qvn;
using namespace qvn_test;

namespace {

// The string is built at the first call and then kept, so the returned reference stays valid for
// the whole run.
const std::string& WordPressRoot() {
    static const std::string root = std::string(QVN_CORPUS_DIR) + "/application/usr/share/wordpress";
    return root;
}

// One search written for both sides: Mode steers the engine and grepOptions must make grep read
// the same expression the same way. The expression is pasted between single quotes of a shell
// command, so it must not hold a single quote itself.
struct Request {
    const char* expression;
    int mode;
    const char* grepOptions;
};

const Request REQUESTS[] = {
    {"wp_enqueue_script", FinderClass::EXACT, "-F"},
    {"WP_Query", FinderClass::CASE_INSENSITIVE, "-i -F"},
    {"function\\s+\\w+_query\\(", FinderClass::REGULAR_EXPRESSION, "-E"},
};

bool IsRegularFile(const wxString& path) {
    struct stat info;
    // lstat looks at the link itself, so a link to a regular file is refused here. That matches
    // grep -r, which passes over links it meets while descending; with stat the two lists of files
    // would differ.
    return lstat(path.utf8_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Every regular file of the tree, in walking order.
std::vector<wxString> TreeFiles() {
    SourceClass source;
    source.RootDirectory.AssignDir(wxString::FromUTF8(WordPressRoot()));
    source.SetIncludeWildcards("*");
    DirectorySearchClass search;
    std::vector<wxString> files;
    // A refused root gives an empty list, which the size check at the start of both tests turns
    // into a failure.
    if (!search.Init({source}, DirectorySearchClass::RECURSIVE, true)) {
        return files;
    }
    struct Collector : DirectoryWalkerClass {
        std::vector<wxString>* Files;
        bool Walk(const wxString& path) override {
            if (IsRegularFile(path)) {
                Files->push_back(path);
            }
            // The paths are gathered through Files, so the result carries nothing here and the
            // loop below ignores what search.Walk returns.
            return false;
        }
    } collector;
    collector.Files = &files;
    while (search.More()) {
        search.Walk(collector);
    }
    return files;
}

using Pairs = std::set<std::pair<std::string, int>>;

// Asks grep for path and line number of each matching line: -r descends, -n prints the numbers and
// -I leaves binary files out. The UTF-8 locale makes -i and \w work on characters instead of
// bytes.
Pairs GrepPairs(const Request& request) {
    const std::string command = std::string("LC_ALL=C.UTF-8 grep -rnI ") + request.grepOptions + " -e '" +
                                request.expression + "' '" + WordPressRoot() + "'";
    Pairs pairs;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return pairs;
    }
    std::string line;
    char buffer[65536];
    while (fgets(buffer, sizeof(buffer), pipe)) {
        line += buffer;
        if (line.empty() || line.back() != '\n') {
            continue;  // a long line arrives in several reads
        }
        // Output has the form path:number:text, so "/x/a.php:12:foo" gives the pair ("/x/a.php",
        // 12). The cut is at the first two colons, so a path with a colon in it would be split
        // wrongly.
        const size_t first = line.find(':');
        const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second != std::string::npos) {
            pairs.insert({line.substr(0, first), std::stoi(line.substr(first + 1, second - first - 1))});
        }
        // Emptied once the line is whole; clearing after each read would lose the path at the
        // start of a long line.
        line.clear();
    }
    pclose(pipe);
    return pairs;
}

TEST(FindInFilesCorpusTest, GrepFindsTheSameLines) {
    const std::vector<wxString> files = TreeFiles();
    // Without this floor a missing corpus would let both sides agree on nothing.
    ASSERT_GT(files.size(), 2000u) << WordPressRoot();
    for (const Request& request : REQUESTS) {
        FindInFilesClass engine(UnicodeString::fromUTF8(request.expression), request.mode);
        ASSERT_TRUE(engine.Prepare());
        Pairs ours;
        for (const wxString& file : files) {
            // Walk opens the file and gives its first hit, FindNext the following ones until it
            // returns false.
            for (bool more = engine.Walk(file); more; more = engine.FindNext()) {
                ours.insert({file.utf8_string(), engine.GetLineNumber()});
            }
        }
        const Pairs grep = GrepPairs(request);
        EXPECT_GT(grep.size(), 10u) << request.expression;
        std::vector<std::pair<std::string, int>> onlyOurs;
        std::vector<std::pair<std::string, int>> onlyGrep;
        // set_difference needs both ranges sorted by the same order, which the two std::set
        // objects provide. Running it both ways tells surplus lines from missing ones.
        std::set_difference(ours.begin(), ours.end(), grep.begin(), grep.end(), std::back_inserter(onlyOurs));
        std::set_difference(grep.begin(), grep.end(), ours.begin(), ours.end(), std::back_inserter(onlyGrep));
        EXPECT_TRUE(onlyOurs.empty()) << request.expression << ": " << onlyOurs.size() << " more, first "
                                      << (onlyOurs.empty() ? "" : onlyOurs[0].first) << ":"
                                      << (onlyOurs.empty() ? 0 : onlyOurs[0].second);
        EXPECT_TRUE(onlyGrep.empty()) << request.expression << ": " << onlyGrep.size() << " missing, first "
                                      << (onlyGrep.empty() ? "" : onlyGrep[0].first) << ":"
                                      << (onlyGrep.empty() ? 0 : onlyGrep[0].second);
    }
}

TEST(FindInFilesCorpusTest, ByteSearchGivesThePlainSearchsHits) {
    const std::vector<wxString> files = TreeFiles();
    ASSERT_GT(files.size(), 2000u);
    for (const Request& request : REQUESTS) {
        FindInFilesClass engine(UnicodeString::fromUTF8(request.expression), request.mode);
        ASSERT_TRUE(engine.Prepare());
        const UnicodeString expression = UnicodeString::fromUTF8(request.expression);
        size_t total = 0;
        for (const wxString& file : files) {
            const std::vector<HitRecord> hits = EngineHits(engine, file);
            total += hits.size();
            std::string bytes;
            // A zero byte marks the file as binary, for which the engine must report nothing. The
            // reference search has no such rule, so these files are left out of the comparison.
            if (ReadFileBytes(file, bytes) == READ_FILE_OK && memchr(bytes.data(), 0, bytes.size())) {
                EXPECT_TRUE(hits.empty()) << file;  // binary (the corpus's files have no mark)
                continue;
            }
            // The reference takes the first match of each line, so this also checks that the
            // engine gives one hit per line.
            ExpectSameHits(hits, ReferenceHits(expression, request.mode, file),
                           std::string(request.expression) + " in " + file.utf8_string());
        }
        EXPECT_GT(total, 10u) << request.expression;
    }
}

}  // namespace
