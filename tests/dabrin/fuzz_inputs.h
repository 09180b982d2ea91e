#ifndef QVN_TESTS_DABRIN_FUZZ_INPUTS_H
#define QVN_TESTS_DABRIN_FUZZ_INPUTS_H

// The inputs the fuzz target once failed on (tests/data/dabrin/lexer/fuzz/),
// replayed through one of its bodies (tests/fuzz/*_fuzz_body.h) with each
// first byte 0 .. modes - 1. Every run must return an empty text; a missing or
// empty directory fails too. Single-threaded.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace qvn_test {

// body(data, size) returns what went wrong, or an empty text.
template <typename Body>
void ExpectSavedFuzzInputsClean(int modes, Body body) {
    const std::filesystem::path dir = std::filesystem::path(QVN_TEST_DATA_DIR) / "dabrin" / "lexer" / "fuzz";
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream stream;
        stream << in.rdbuf();
        std::string bytes = stream.str();
        if (bytes.empty()) continue;
        ++inputs;
        for (int mode = 0; mode < modes; ++mode) {
            bytes[0] = static_cast<char>(mode);
            EXPECT_EQ(body(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "")
                << entry.path().filename() << " mode " << mode;
        }
    }
    EXPECT_GT(inputs, 0);
}

}  // namespace qvn_test

#endif
