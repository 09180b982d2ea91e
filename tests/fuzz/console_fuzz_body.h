#ifndef QVN_TESTS_FUZZ_CONSOLE_FUZZ_BODY_H
#define QVN_TESTS_FUZZ_CONSOLE_FUZZ_BODY_H

// The run console's scanner for file paths in a process's output, the
// source of its file links. The first byte picks the file types' wildcards;
// the rest is output as a process writes it (any bytes: long lines, invalid
// UTF-8, ANSI escapes), decoded line by line as the console's reader does
// (UTF-8 when valid, else Latin-1). The matches must lie in the text in
// order without overlapping, and, for a text of up to MAX_COMPARED units,
// equal what ICU's matcher finds for the same expression in the same walk.
// Returns what went wrong, or "".

#include <unicode/regex.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "features/run_console/run_console_paths.h"
#include "project/text/string_conversions.h"

namespace qvn_fuzz {

// Past this the expression's backtracking makes the comparison too slow.
constexpr int32_t MAX_COMPARED = 2048;

inline std::vector<qvn::PathMatchClass> ExpressionMatches(const std::vector<wxString>& wildcards,
                                                          const icu::UnicodeString& text) {
    std::vector<qvn::PathMatchClass> matches;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString pattern =
        icu::UnicodeString::fromUTF8(qvn::FileNameRegularExpression(wildcards).ToStdString(wxConvUTF8));
    icu::RegexMatcher matcher(pattern, 0, status);
    if (U_FAILURE(status)) return matches;
    matcher.reset(text);
    for (int32_t c = 0; c < text.length();) {
        matcher.region(c, text.length(), status);
        if (U_FAILURE(status) || !matcher.find(status) || U_FAILURE(status)) break;
        int32_t s = matcher.start(status), e = matcher.end(status);
        matches.push_back({s, e - s});
        c = e + 1;
    }
    return matches;
}

// One line of output as the console's reader decodes it.
inline wxString DecodeOutputLine(const std::string& bytes) {
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (text.empty() && !bytes.empty()) text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    return text;
}

inline std::string ConsoleFuzzOne(const uint8_t* data, size_t size) {
    static const std::vector<std::vector<wxString>> WILDCARDS = {
        {"*.php"},
        {"*.php", "*.phtml", "*.html", "*.inc", "*.js", "*.css", "*.sql", "*.ini", "*.conf", "*.json"},
        {"Makefile", "*.mk", "README"},
        {"*.t?t", "*"},
    };
    if (size == 0) return "";
    const std::vector<wxString>& wildcards = WILDCARDS[data[0] % WILDCARDS.size()];
    wxString output;
    std::string line;
    for (size_t i = 1; i <= size; ++i) {
        if (i == size || data[i] == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            output += DecodeOutputLine(line) + "\n";
            line.clear();
        } else {
            line += static_cast<char>(data[i]);
        }
    }
    const icu::UnicodeString text = qvn::WxToIcu(output);
    const std::vector<qvn::PathMatchClass> matches = qvn::PathScannerClass(wildcards).Scan(text);
    int32_t next = 0;
    for (const qvn::PathMatchClass& match : matches) {
        if (match.Start < next || match.Length <= 0 || match.Start + match.Length > text.length()) {
            return "a match outside the text or out of order at " + std::to_string(match.Start);
        }
        next = match.Start + match.Length + 1;
    }
    if (text.length() <= MAX_COMPARED && matches != ExpressionMatches(wildcards, text)) {
        return "the scanner and the expression disagree";
    }
    return "";
}

}  // namespace qvn_fuzz

#endif
