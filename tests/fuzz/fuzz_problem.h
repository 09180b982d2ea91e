#ifndef QVN_TESTS_FUZZ_FUZZ_PROBLEM_H
#define QVN_TESTS_FUZZ_FUZZ_PROBLEM_H

// What a target's entry does with its body's answer: a problem aborts the
// run with its text (libFuzzer then saves the input); none returns 0.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace qvn_fuzz {

inline int StopOnProblem(const char* target, const std::string& problem) {
    if (!problem.empty()) {
        fprintf(stderr, "%s fuzz: %s\n", target, problem.c_str());
        abort();
    }
    return 0;
}

}  // namespace qvn_fuzz

#endif
