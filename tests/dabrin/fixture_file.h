#ifndef QVN_TESTS_DABRIN_FIXTURE_FILE_H
#define QVN_TESTS_DABRIN_FIXTURE_FILE_H

// Reading, checking and rewriting the case files shared by the lexer, full
// and symbols fixture tests:
//
//   <header lines, kept as they are>
//   === case name
//   --- mode: <words the test reads>
//   <input lines, joined by LF; the line break before the expectation marker
//   is not part of the input>
//   <expectation marker, e.g. "--- tokens">
//   <expected output, up to the next "===">
//
// Regeneration: with QVN_UPDATE_FIXTURES or QVN_REGENERATE_FIXTURES set, each
// file is rewritten with the current output as its expectations, for a
// reviewer to read in the diff. Single-threaded; failures are gtest
// expectations naming the file and the case.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qvn_test {

struct FixtureCaseClass {
    std::string Name;
    std::string Mode;
    std::string Input;
    std::string Expected;
};

struct FixtureFormatClass {
    std::string Marker;  // the line that ends the input, e.g. "--- tokens"
    // A mode naming "crlf" joins the input lines with CR LF; they are written
    // back with LF.
    bool CrlfMode = false;
};

// True when the fixture files are to be rewritten from the current results.
inline bool RegenerateFixtures() {
    return std::getenv("QVN_UPDATE_FIXTURES") != nullptr || std::getenv("QVN_REGENERATE_FIXTURES") != nullptr;
}

// Splits a fixture file's text into its cases; the lines before the first
// "===" go to header, each followed by LF.
inline std::vector<FixtureCaseClass> ParseFixture(const std::string& text, const FixtureFormatClass& format,
                                                  std::string& header) {
    std::vector<FixtureCaseClass> cases;
    std::istringstream in(text);
    std::string line;
    enum { HEADER, INPUT, EXPECTED } part = HEADER;
    std::vector<std::string> inputLines;
    while (std::getline(in, line)) {
        if (line.rfind("=== ", 0) == 0) {
            cases.push_back(FixtureCaseClass{line.substr(4), "", "", ""});
            part = INPUT;
            inputLines.clear();
        } else if (part == HEADER) {
            header += line + "\n";
        } else if (part == INPUT && line.rfind("--- mode: ", 0) == 0 && cases.back().Mode.empty()) {
            cases.back().Mode = line.substr(10);
        } else if (part == INPUT && line == format.Marker) {
            const bool crlf = format.CrlfMode && cases.back().Mode.find("crlf") != std::string::npos;
            for (size_t i = 0; i < inputLines.size(); ++i) {
                cases.back().Input += (i ? (crlf ? "\r\n" : "\n") : "") + inputLines[i];
            }
            part = EXPECTED;
        } else if (part == INPUT) {
            inputLines.push_back(line);
        } else {
            cases.back().Expected += line + "\n";
        }
    }
    return cases;
}

// The case as it stands in a file.
inline std::string FormatFixtureCase(const FixtureCaseClass& c, const FixtureFormatClass& format) {
    std::string input = c.Input;
    if (format.CrlfMode) {
        for (size_t at; (at = input.find("\r\n")) != std::string::npos;) input.replace(at, 2, "\n");
    }
    return "=== " + c.Name + "\n--- mode: " + c.Mode + "\n" + input + "\n" + format.Marker + "\n" + c.Expected;
}

// Runs every case of every .test file in dir through run(case, problem), which
// returns the output to compare with the expectations and sets problem to a
// non-empty text for a fault the expectations cannot show. Returns how many
// cases ran.
template <typename Run>
int CheckFixtureFiles(const std::filesystem::path& dir, const FixtureFormatClass& format, Run run) {
    const bool update = RegenerateFixtures();
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".test") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        std::string header;
        std::vector<FixtureCaseClass> cases = ParseFixture(buffer.str(), format, header);
        std::string rewritten = header;
        for (FixtureCaseClass& c : cases) {
            ++count;
            std::string problem;
            const std::string output = run(static_cast<const FixtureCaseClass&>(c), problem);
            EXPECT_EQ(problem, "") << entry.path().filename() << ": " << c.Name;
            if (update) c.Expected = output;
            EXPECT_EQ(output, c.Expected) << entry.path().filename() << ": " << c.Name;
            rewritten += FormatFixtureCase(c, format);
        }
        if (update) std::ofstream(entry.path(), std::ios::binary) << rewritten;
    }
    return count;
}

}  // namespace qvn_test

#endif
