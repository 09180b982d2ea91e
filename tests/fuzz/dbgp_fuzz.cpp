// libFuzzer target: the debugger listener's reader on a real loopback
// connection (see dbgp_fuzz_body.h).

#include "fuzz_problem.h"
#include "dbgp_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return qvn_fuzz::StopOnProblem("dbgp", qvn_fuzz::DbgpFuzzOne(data, size));
}
