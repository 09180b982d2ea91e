// libFuzzer target: the run console's file-path scanner against the
// expression it stands for (see console_fuzz_body.h).

#include "fuzz_problem.h"
#include "console_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return qvn_fuzz::StopOnProblem("console", qvn_fuzz::ConsoleFuzzOne(data, size));
}
