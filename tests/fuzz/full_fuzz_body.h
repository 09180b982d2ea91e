#ifndef QVN_TESTS_FUZZ_FULL_FUZZ_BODY_H
#define QVN_TESTS_FUZZ_FULL_FUZZ_BODY_H

// One run of arbitrary bytes through both full grammars with every observer
// attached (the dump observer, which writes each callback and walks every node
// it gets, and reads the nodes it keeps again after a later parse), then
// through ParseExpression. Shared by the fuzz target and the
// regression test over the saved inputs. Returns an empty text, or what went
// wrong; crashes, leaks and hangs show themselves. The first byte chooses the
// text as for the lexer (lexer_fuzz_body.h): bit 1 reads the rest as UTF-8,
// else as raw UTF-16 code units.

#include "fuzz_text.h"

#include <dabrin/observer_dump.h>
#include <dabrin/parser_class.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qvn_fuzz {

inline std::string FullFuzzOne(const uint8_t* data, size_t size) {
    if (size == 0) return "";
    const uint8_t mode = data[0];
    const uint8_t* bytes = data + 1;
    const size_t length = size - 1;
    const icu::UnicodeString text = FuzzText(mode, bytes, length);
    for (dabrin::Versions version : {dabrin::PHP_53, dabrin::PHP_54}) {
        dabrin::ObserverDumpClass dump;
        dump.KeepNodes = true;
        dabrin::ParserClass parser;
        parser.SetVersion(version);
        parser.SetClassObserver(&dump);
        parser.SetClassMemberObserver(&dump);
        parser.SetFunctionObserver(&dump);
        parser.SetVariableObserver(&dump);
        parser.SetExpressionObserver(&dump);
        dabrin::LintResultsClass results;
        const bool ok = parser.ScanString(text, results);
        const std::string problem = CheckFuzzResults("scan: ", ok, results, text);
        if (!problem.empty()) return problem;
        // The nodes the observer keeps outlive the input and the next parse.
        {
            dabrin::ObserverDumpClass next;
            parser.SetVariableObserver(&next);
            parser.SetExpressionObserver(&next);
            dabrin::LintResultsClass nextResults;
            parser.ScanString(UNICODE_STRING_SIMPLE("<?php $n = array('a text to take the place of the input', 1);"),
                              nextResults);
            parser.SetVariableObserver(&dump);
            parser.SetExpressionObserver(&dump);
        }
        if (dump.DumpKept() != dump.KeptText) return "scan: a kept node reads differently after the parse";
        dabrin::ParserClass lint;
        lint.SetVersion(version);
        dabrin::LintResultsClass lintResults;
        // The full grammars put '>' on a level of its own and hold one more
        // stack entry per body; elsewhere they accept what lint accepts.
        if (lint.LintString(text, lintResults) && !ok && text.indexOf(u'>') < 0 &&
            results.Error != UNICODE_STRING_SIMPLE("memory exhausted")) {
            return "scan: fails where lint passes";
        }
        dabrin::VariableClass variable{dabrin::ScopeClass()};
        parser.ParseExpression(text, variable);
    }
    return "";
}

}  // namespace qvn_fuzz

#endif
