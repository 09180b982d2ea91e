// libFuzzer target: the SQL splitter and lexer against sqlite3_complete
// (see sql_fuzz_body.h).

#include "fuzz_problem.h"
#include "sql_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return qvn_fuzz::StopOnProblem("sql", qvn_fuzz::SqlFuzzOne(data, size));
}
