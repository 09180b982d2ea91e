// Every input the fuzz target ever failed on (tests/data/dabrin/lexer/fuzz/)
// also goes cleanly through the scan and expression requests, symbols-only
// and full grammars, in every mode of its first byte.
#include "dabrin/fuzz_inputs.h"
#include "fuzz/scan_fuzz_body.h"

#include <gtest/gtest.h>

namespace {

TEST(SymbolsFuzzInputsTest, SavedInputsScanCleanlyInEveryMode) { qvn_test::ExpectSavedFuzzInputsClean(8, qvn_fuzz::ScanFuzzOne); }

}  // namespace
