// The full scan's outcome over the application corpus (WordPress) stays as it
// was: for every file, a digest of the verdict and of what every observer
// received (ObserverDumpClass's text) is stored in
// tests/data/dabrin/full/application_digests.txt, one "digest path" a line with
// the path below usr/share/wordpress. A change to the parser that moves any
// callback of any file fails here. Run with QVN_UPDATE_FIXTURES=1 to store the
// current digests, on purpose only, after reading why they moved.

#include "dabrin/full_support.h"
#include "support/corpus.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

namespace {

// 64-bit FNV-1a: the same on every machine.
uint64_t Digest(const std::string& text) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string Hex(uint64_t value) {
    char out[17];
    std::snprintf(out, sizeof out, "%016" PRIx64, value);
    return out;
}

std::string Relative(const std::string& path) {
    static const std::string root = "/usr/share/wordpress/";
    const size_t at = path.find(root);
    return at == std::string::npos ? path : path.substr(at + root.size());
}

TEST(ApplicationDigestTest, EveryFileGivesTheStoredObserverDump) {
    const std::vector<std::string> files = qvn_test::CorpusFiles("application");
    ASSERT_GT(files.size(), 500u) << "the application corpus (wordpress) is missing";
    const std::string stored = std::string(QVN_TEST_DATA_DIR) + "/dabrin/full/application_digests.txt";
    std::map<std::string, std::string> expected;
    {
        std::ifstream in(stored);
        std::string digest, path;
        while (in >> digest >> path) expected[path] = digest;
    }
    std::map<std::string, std::string> actual;
    for (const std::string& file : files) {
        const qvn_test::FullScanClass scan = qvn_test::FullScanOf(dabrin::PHP_54, std::string(), file);
        const std::string outcome = std::string(scan.Ok ? "true" : "false") + " " +
                                    std::to_string(scan.Results.LineNumber) + " " +
                                    qvn_test::Utf8Of(scan.Results.Error) + "\n" + scan.Dump;
        actual[Relative(file)] = Hex(Digest(outcome));
    }
    const char* update = std::getenv("QVN_UPDATE_FIXTURES");
    if (update && *update && std::string(update) != "0") {
        std::ofstream out(stored);
        for (const auto& entry : actual) out << entry.second << " " << entry.first << "\n";
        return;
    }
    int differing = 0;
    for (const auto& entry : actual) {
        const auto found = expected.find(entry.first);
        if (found == expected.end() || found->second != entry.second) {
            if (++differing <= 20) ADD_FAILURE() << entry.first << ": the observers received something else";
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(expected.size(), actual.size()) << "the stored digests are of another list of files";
}

}  // namespace
