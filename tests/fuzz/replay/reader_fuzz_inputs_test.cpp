// Every saved input of the reader fuzz targets (tests/data/fuzz/NAME/: the
// seeds and each input that once failed one) through the same body the
// target runs (tests/fuzz/NAME_fuzz_body.h); each must come back clean.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/apache_fuzz_body.h"
#include "fuzz/console_fuzz_body.h"
#include "fuzz/dbgp_fuzz_body.h"
#include "fuzz/lint_suppressions_fuzz_body.h"
#include "fuzz/sql_fuzz_body.h"

namespace {

using BodyType = std::function<std::string(const uint8_t*, size_t)>;
using InputsType = std::vector<std::pair<std::string, std::string>>;

// The target's saved inputs (file name, bytes); a missing or empty directory fails.
InputsType SavedInputs(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(QVN_TEST_DATA_DIR) / "fuzz" / name;
    InputsType inputs;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream stream;
        stream << in.rdbuf();
        inputs.emplace_back(entry.path().filename().string(), stream.str());
    }
    EXPECT_FALSE(inputs.empty()) << dir;
    return inputs;
}

void ExpectSavedInputsClean(const std::string& name, const BodyType& body) {
    for (const auto& input : SavedInputs(name)) {
        EXPECT_EQ(body(reinterpret_cast<const uint8_t*>(input.second.data()), input.second.size()), "")
            << input.first;
    }
}

TEST(ReaderFuzzInputs, SqlSplitterAgreesWithSqlite) { ExpectSavedInputsClean("sql", qvn_fuzz::SqlFuzzOne); }

TEST(ReaderFuzzInputs, LintSuppressionsKeepWhatTheyCannotRead) {
    ExpectSavedInputsClean("lint_suppressions", qvn_fuzz::LintSuppressionsFuzzOne);
}

TEST(ReaderFuzzInputs, ConsoleScannerAgreesWithItsExpression) {
    ExpectSavedInputsClean("console", qvn_fuzz::ConsoleFuzzOne);
}

TEST(ReaderFuzzInputs, DebuggerListenerReadsEachStreamAndClosesIt) {
    ExpectSavedInputsClean("dbgp", qvn_fuzz::DbgpFuzzOne);
}

// In a child process whose root directory is the generated tree (when it may
// change it), as the target runs, so that no input reads the machine's files.
TEST(ReaderFuzzInputs, ApacheReaderEndsInsideItsOwnTree) {
    char dir[] = "/tmp/quorvin-apache-replay-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    std::string root = std::string(dir) + "/";
    qvn_fuzz::PrepareApacheTree(root);
    const InputsType inputs = SavedInputs("apache");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only plain calls here: the child ends with _exit, whatever happens.
        if (chroot(dir) == 0) root = "/";
        int failed = 0;
        for (const auto& input : inputs) {
            std::string problem = qvn_fuzz::ApacheFuzzOne(reinterpret_cast<const uint8_t*>(input.second.data()),
                                                          input.second.size(), root);
            if (!problem.empty()) {
                fprintf(stderr, "%s: %s\n", input.first.c_str(), problem.c_str());
                ++failed;
            }
        }
        _exit(failed ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    std::filesystem::remove_all(dir);
}

}  // namespace
