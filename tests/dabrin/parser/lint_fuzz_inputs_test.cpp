// Every input the fuzz target ever failed on (tests/data/dabrin/lexer/fuzz/)
// also goes through both lint grammars cleanly, in every mode of its first byte.
#include "dabrin/fuzz_inputs.h"
#include "fuzz/lint_fuzz_body.h"

#include <gtest/gtest.h>

namespace {

TEST(LintFuzzInputsTest, SavedInputsLintCleanlyInEveryMode) { qvn_test::ExpectSavedFuzzInputsClean(8, qvn_fuzz::LintFuzzOne); }

}  // namespace
