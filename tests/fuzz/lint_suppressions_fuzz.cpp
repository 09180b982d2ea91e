// libFuzzer target: the lint suppressions file read and written back (see
// lint_suppressions_fuzz_body.h).

#include "fuzz_problem.h"
#include "lint_suppressions_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return qvn_fuzz::StopOnProblem("lint suppressions", qvn_fuzz::LintSuppressionsFuzzOne(data, size));
}
