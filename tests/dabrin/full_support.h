#ifndef QVN_TESTS_DABRIN_FULL_SUPPORT_H
#define QVN_TESTS_DABRIN_FULL_SUPPORT_H

// Scans with every observer attached, as the full-grammar tests do: the
// outcome, the results and the text of every callback (ObserverDumpClass),
// and the invariants every dump must keep.

#include "dabrin/temp_file.h"

#include <dabrin/observer_dump.h>
#include <dabrin/parser_class.h>

#include <unicode/unistr.h>

#include <regex>
#include <string>

namespace qvn_test {

struct FullScanClass {
    bool Ok = false;
    dabrin::LintResultsClass Results;
    std::string Dump;  // every callback, in order
};

inline std::string Utf8Of(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Scans code as a string, or as a file starting in inline HTML when asFile.
inline FullScanClass FullScan(dabrin::Versions version, const std::string& code, bool asFile = false) {
    FullScanClass scan;
    dabrin::ObserverDumpClass dump;
    dump.Dumper.ShowScopes = true;
    dabrin::ParserClass parser;
    parser.SetVersion(version);
    parser.SetClassObserver(&dump);
    parser.SetClassMemberObserver(&dump);
    parser.SetFunctionObserver(&dump);
    parser.SetVariableObserver(&dump);
    parser.SetExpressionObserver(&dump);
    if (asFile) {
        TempFileClass file(code);
        scan.Ok = parser.ScanFile(file.Path, scan.Results);
    } else {
        scan.Ok = parser.ScanString(icu::UnicodeString::fromUTF8(code), scan.Results);
    }
    scan.Dump = dump.Text;
    return scan;
}

// Empty when every position of the dump lies inside the text (UTF-16 length
// `length`, `lines` lines) and every body starts before it ends; else what
// is wrong.
inline std::string CheckDumpInvariants(const std::string& dump, int length, int lines) {
    static const std::regex number(" (pos|start|line)=(-?[0-9]+)");
    static const std::regex scope("(MethodScope|FunctionScope) .* start=([0-9]+) end=([0-9]+)");
    for (std::sregex_iterator it(dump.begin(), dump.end(), number), end; it != end; ++it) {
        const std::string key = (*it)[1];
        const int value = std::stoi((*it)[2]);
        const int limit = key == "line" ? lines : length;
        if (value < 0 || value > limit) return key + "=" + std::to_string(value) + " outside the text";
    }
    for (std::sregex_iterator it(dump.begin(), dump.end(), scope), end; it != end; ++it) {
        const int start = std::stoi((*it)[2]);
        const int stop = std::stoi((*it)[3]);
        if (start > stop || stop > length) return "body " + std::to_string(start) + ".." + std::to_string(stop);
    }
    return std::string();
}

// The number of lines of code as the lexer counts them.
inline int LineCount(const icu::UnicodeString& code) {
    int lines = 1;
    for (int32_t i = 0; i < code.length(); ++i) {
        const char16_t c = code.charAt(i);
        if (c == u'\n' || (c == u'\r' && (i + 1 >= code.length() || code.charAt(i + 1) != u'\n'))) ++lines;
    }
    return lines;
}

}  // namespace qvn_test

#endif
