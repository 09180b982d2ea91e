// Every input the fuzz target ever failed on (tests/data/dabrin/lexer/fuzz/)
// also goes cleanly through the scan and expression requests, symbols-only
// and full grammars, in every mode of its first byte.
#include "fuzz/scan_fuzz_body.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

TEST(SymbolsFuzzInputsTest, SavedInputsScanCleanlyInEveryMode) {
    const fs::path dir = fs::path(QVN_TEST_DATA_DIR) / "dabrin" / "lexer" / "fuzz";
    int inputs = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream stream;
        stream << in.rdbuf();
        std::string bytes = stream.str();
        if (bytes.empty()) continue;
        ++inputs;
        for (int mode = 0; mode < 8; ++mode) {
            bytes[0] = static_cast<char>(mode);
            EXPECT_EQ(qvn_fuzz::ScanFuzzOne(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "")
                << entry.path().filename() << " mode " << mode;
        }
    }
    EXPECT_GT(inputs, 0);
}

}  // namespace
