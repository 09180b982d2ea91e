#ifndef QVN_TESTS_FUZZ_LINT_SUPPRESSIONS_FUZZ_BODY_H
#define QVN_TESTS_FUZZ_LINT_SUPPRESSIONS_FUZZ_BODY_H

// The lint suppressions file (lint_suppressions.csv) read and written back:
// the bytes are the file. Rules may name the file "a.php" and the directory
// "dir/" of a fixed directory (LINT_FUZZ_ROOT), which exist. After Load and
// Save every line that is not a rule comes back byte for byte in its place
// (line ends become the platform's), each line that changed holds a rule in
// its written form, and reading and writing the result again changes
// nothing. Returns what went wrong, or "".

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "project/files/file_contents.h"
#include "project_php/lint_suppression_class.h"

namespace qvn_fuzz {

// In memory where it can be: every save syncs the file to its disk.
inline const char* const LINT_FUZZ_ROOT = "/dev/shm/quorvin-lint-suppressions-fuzz/";

inline std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The lines as the reader splits them: at LF, CR LF or CR; no last empty line.
inline std::vector<std::string> SplitByteLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' || bytes[i] == '\r') {
            lines.push_back(line);
            line.clear();
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            line += bytes[i];
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

inline std::string RuleLine(const qvn::LintSuppressionRuleClass& rule) {
    return qvn::WxToChar(qvn::LintSuppressionRuleClass::TypeName(rule.Type) + "," + qvn::IcuToWx(rule.Target) +
                         "," + rule.LocationText());
}

// Whether the written line is the rule's: its type and location (ASCII) at
// either end, whatever the target's bytes in the file's encoding.
inline bool IsRuleLine(const std::string& line, const qvn::LintSuppressionRuleClass& rule) {
    const std::string type = qvn::WxToChar(qvn::LintSuppressionRuleClass::TypeName(rule.Type)) + ",";
    const std::string location = "," + qvn::WxToChar(rule.LocationText());
    return line.size() >= type.size() + location.size() && line.compare(0, type.size(), type) == 0 &&
           line.compare(line.size() - location.size(), location.size(), location) == 0;
}

inline std::string LintSuppressionsFuzzOne(const uint8_t* data, size_t size) {
    static const std::string files = [] {
        std::filesystem::create_directories(std::string(LINT_FUZZ_ROOT) + "dir");
        std::ofstream(std::string(LINT_FUZZ_ROOT) + "a.php") << "<?php\n";
        return std::string(LINT_FUZZ_ROOT) + std::to_string(getpid()) + "-";
    }();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(files + "in.csv", std::ios::binary) << bytes;
    qvn::LintSuppressionClass first;
    std::vector<icu::UnicodeString> errors;
    first.Load(wxString(files + "in.csv"), errors);
    if (first.LoadState == qvn::LintSuppressionClass::LOAD_UNREADABLE) {
        if (first.Save(wxString(files + "in.csv")) || ReadWhole(files + "in.csv") != bytes) {
            return "an unreadable file was written over";
        }
        return "";
    }
    if (!first.Save(wxString(files + "out.csv"))) return "the rules could not be saved";
    const std::string written = ReadWhole(files + "out.csv");

    bool signature = false;
    qvn::DetectCharset(bytes, signature);
    if (!signature) {
        const std::vector<std::string> before = SplitByteLines(bytes), after = SplitByteLines(written);
        if (before.size() != after.size()) return "the number of lines changed";
        size_t changed = 0;
        for (size_t i = 0; i < before.size(); ++i) {
            if (after[i] == before[i]) continue;
            bool isRule = false;
            for (const qvn::LintSuppressionRuleClass& rule : first.Rules) isRule = isRule || IsRuleLine(after[i], rule);
            if (!isRule || ++changed > first.Rules.size()) {
                return "line " + std::to_string(i + 1) + " was not kept: " + before[i] + " became " + after[i];
            }
        }
    }
    qvn::LintSuppressionClass second;
    second.Load(wxString(files + "out.csv"), errors);
    if (second.Rules.size() != first.Rules.size()) return "the rules read back differ in number";
    for (size_t i = 0; i < first.Rules.size(); ++i) {
        if (RuleLine(second.Rules[i]) != RuleLine(first.Rules[i])) return "a rule read back differs";
    }
    if (!second.Save(wxString(files + "again.csv")) || ReadWhole(files + "again.csv") != written) {
        return "writing what was read back changed the file";
    }
    return "";
}

}  // namespace qvn_fuzz

#endif
