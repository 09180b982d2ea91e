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

// Every observer of the parser is the dump.
inline void AttachDump(dabrin::ParserClass& parser, dabrin::ObserverDumpClass& dump) {
    parser.SetClassObserver(&dump);
    parser.SetClassMemberObserver(&dump);
    parser.SetFunctionObserver(&dump);
    parser.SetVariableObserver(&dump);
    parser.SetExpressionObserver(&dump);
}

// Scans the file at path, or code as a string when path is empty.
inline FullScanClass FullScanOf(dabrin::Versions version, const std::string& code, const std::string& path) {
    FullScanClass scan;
    dabrin::ObserverDumpClass dump;
    dump.Dumper.ShowScopes = true;
    dabrin::ParserClass parser;
    parser.SetVersion(version);
    AttachDump(parser, dump);
    scan.Ok = path.empty() ? parser.ScanString(icu::UnicodeString::fromUTF8(code), scan.Results)
                           : parser.ScanFile(path, scan.Results);
    scan.Dump = dump.Text;
    return scan;
}

// Scans code as a string, or as a file starting in inline HTML when asFile.
inline FullScanClass FullScan(dabrin::Versions version, const std::string& code, bool asFile = false) {
    if (!asFile) return FullScanOf(version, code, std::string());
    TempFileClass file(code);
    return FullScanOf(version, std::string(), file.Path);
}

// Scans the file at path (or code as a string when path is empty) with an
// observer that keeps the nodes it receives, as the tag cache does; then,
// once the input is gone, scans other code with another observer on the same
// parser, so that freed memory is reused; then reads every kept node again.
// Empty when each reads as it did in its callback, else both texts.
inline std::string KeptNodesProblemOf(dabrin::Versions version, const std::string& code, const std::string& path) {
    dabrin::ObserverDumpClass kept;
    kept.KeepNodes = true;
    dabrin::ParserClass parser;
    parser.SetVersion(version);
    parser.SetClassObserver(&kept);
    parser.SetVariableObserver(&kept);
    parser.SetExpressionObserver(&kept);
    dabrin::LintResultsClass results;
    if (path.empty()) {
        parser.ScanString(icu::UnicodeString::fromUTF8(code), results);
    } else {
        parser.ScanFile(path, results);
    }
    dabrin::ObserverDumpClass next;
    parser.SetClassObserver(&next);
    parser.SetVariableObserver(&next);
    parser.SetExpressionObserver(&next);
    parser.ScanString(icu::UnicodeString::fromUTF8("<?php $next = array('a string that fills the memory the first "
                                                    "input held, and more of it', 1, 2, 3);"),
                      results);
    const std::string again = kept.DumpKept();
    return again == kept.KeptText ? std::string() : "in the callbacks:\n" + kept.KeptText + "read later:\n" + again;
}

// KeptNodesProblemOf for code as a string, or as a file when asFile.
inline std::string KeptNodesProblem(dabrin::Versions version, const std::string& code, bool asFile = false) {
    if (!asFile) return KeptNodesProblemOf(version, code, std::string());
    TempFileClass file(code);
    return KeptNodesProblemOf(version, std::string(), file.Path);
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

// Checks every callback of a scan without writing it down: positions inside
// the text, lines inside its lines, bodies and classes that start before they
// end. Problem holds the first violation found, empty when there is none.
class InvariantObserverClass : public dabrin::ClassObserverClass,
                               public dabrin::ClassMemberObserverClass,
                               public dabrin::FunctionObserverClass,
                               public dabrin::VariableObserverClass,
                               public dabrin::AnyExpressionObserverClass {
public:
    InvariantObserverClass(int length, int lines) : Length(length), Lines(lines) {}

    std::string Problem;
    int Callbacks = 0;

    void ClassFound(const icu::UnicodeString&, const icu::UnicodeString&, const icu::UnicodeString&,
                    const icu::UnicodeString&, const icu::UnicodeString&, const icu::UnicodeString&,
                    int lineNumber) override {
        Line("ClassFound", lineNumber);
        ClassLine = lineNumber;
    }
    void ClassEnd(const icu::UnicodeString&, const icu::UnicodeString&, int endLineNumber) override {
        Line("ClassEnd", endLineNumber);
        if (endLineNumber < ClassLine) Fail("ClassEnd before its ClassFound");
    }
    void DefineDeclarationFound(const icu::UnicodeString&, const icu::UnicodeString&, const icu::UnicodeString&,
                                const icu::UnicodeString&, int lineNumber) override {
        Line("DefineDeclarationFound", lineNumber);
    }
    void IncludeFound(const icu::UnicodeString&, int lineNumber) override { Line("IncludeFound", lineNumber); }
    void NamespaceDeclarationFound(const icu::UnicodeString&, int startingPos) override {
        Pos("NamespaceDeclarationFound", startingPos);
    }
    void NamespaceUseFound(const icu::UnicodeString&, const icu::UnicodeString&, int lineNumber,
                           int startingPos) override {
        Line("NamespaceUseFound", lineNumber);
        Pos("NamespaceUseFound", startingPos);
    }
    void MethodFound(const icu::UnicodeString&, const icu::UnicodeString&, const icu::UnicodeString&,
                     const icu::UnicodeString&, const icu::UnicodeString&, const icu::UnicodeString&, int, bool,
                     int lineNumber, bool) override {
        Line("MethodFound", lineNumber);
    }
    void PropertyFound(const icu::UnicodeString&, const icu::UnicodeString&, const icu::UnicodeString&,
                       const icu::UnicodeString&, const icu::UnicodeString&, int, bool, bool,
                       int lineNumber) override {
        Line("PropertyFound", lineNumber);
    }
    void MethodScope(const icu::UnicodeString&, const icu::UnicodeString&, const icu::UnicodeString&,
                     int startingPos, int endingPos) override {
        Body("MethodScope", startingPos, endingPos);
    }
    void FunctionFound(const icu::UnicodeString&, const icu::UnicodeString&, const icu::UnicodeString&,
                       const icu::UnicodeString&, const icu::UnicodeString&, int lineNumber, bool) override {
        Line("FunctionFound", lineNumber);
    }
    void FunctionScope(const icu::UnicodeString&, const icu::UnicodeString&, int startingPos,
                       int endingPos) override {
        Body("FunctionScope", startingPos, endingPos);
    }
    void VariableFound(const icu::UnicodeString&, const icu::UnicodeString&, const icu::UnicodeString&,
                       const dabrin::VariableClass& variable, dabrin::ExpressionClass* expression,
                       const icu::UnicodeString&) override {
        ++Callbacks;
        Line("VariableFound", variable.LineNumber);
        Pos("VariableFound", variable.Pos);
        if (!expression) Fail("VariableFound without an expression");
    }
    void ExpressionFunctionArgumentFound(dabrin::VariableClass* variable) override {
        ++Callbacks;
        if (variable->ChainList.size() != 1) Fail("parameter without its one link");
    }
    void AnyExpressionFound(dabrin::ExpressionClass* expression) override {
        ++Callbacks;
        Line("expression", expression->LineNumber);
        Pos("expression", expression->Pos);
        if (expression->ExpressionType == dabrin::ExpressionClass::CLOSURE) {
            const auto* closure = static_cast<dabrin::ClosureExpressionClass*>(expression);
            Body("closure", closure->StartingPos, closure->EndingPos);
        }
    }

private:
    int Length;
    int Lines;
    int ClassLine = 0;

    void Fail(const std::string& what) {
        if (Problem.empty()) Problem = what;
    }
    void Line(const char* where, int line) {
        ++Callbacks;
        if (line < 0 || line > Lines) Fail(std::string(where) + ": line " + std::to_string(line));
    }
    void Pos(const char* where, int pos) {
        if (pos < 0 || pos > Length) Fail(std::string(where) + ": position " + std::to_string(pos));
    }
    void Body(const char* where, int start, int end) {
        ++Callbacks;
        if (start < 0 || start > end || end > Length) {
            Fail(std::string(where) + ": body " + std::to_string(start) + ".." + std::to_string(end));
        }
    }
};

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
