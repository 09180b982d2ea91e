// Every input the fuzz target ever failed on (tests/data/dabrin/lexer/fuzz/)
// also goes through both full grammars with every observer attached, in every
// mode of its first byte.
#include "dabrin/fuzz_inputs.h"
#include "fuzz/full_fuzz_body.h"

#include <gtest/gtest.h>

namespace {

TEST(FullFuzzInputsTest, SavedInputsScanCleanlyInEveryMode) { qvn_test::ExpectSavedFuzzInputsClean(4, qvn_fuzz::FullFuzzOne); }

}  // namespace
