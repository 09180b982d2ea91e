// libFuzzer target: arbitrary bytes through both PHP scanners, the
// last-expression scan and language discovery (see lexer_fuzz_body.h), then
// through both lint grammars (lint_fuzz_body.h), both full grammars with
// every observer attached (full_fuzz_body.h) and the scan and expression
// requests, symbols-only and full grammars (scan_fuzz_body.h).

#include "full_fuzz_body.h"
#include "lexer_fuzz_body.h"
#include "lint_fuzz_body.h"
#include "scan_fuzz_body.h"

#include <cstdlib>

// Freed memory is overwritten, so that a node text read after the input was
// freed reads wrong even inside ICU, which AddressSanitizer does not watch.
extern "C" const char* __asan_default_options() { return "max_free_fill_size=16777216"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string problem = qvn_fuzz::LexerFuzzOne(data, size);
    if (problem.empty()) problem = qvn_fuzz::LintFuzzOne(data, size);
    if (problem.empty()) problem = qvn_fuzz::FullFuzzOne(data, size);
    if (problem.empty()) problem = qvn_fuzz::ScanFuzzOne(data, size);
    if (!problem.empty()) {
        fprintf(stderr, "lexer fuzz: %s\n", problem.c_str());
        abort();
    }
    return 0;
}
