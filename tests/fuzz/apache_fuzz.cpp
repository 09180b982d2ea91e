// libFuzzer target: the Apache configuration reader (see apache_fuzz_body.h).
// The process moves into a new directory tree as its root directory when it
// may (root), so that absolute and ".." Include paths stay inside the tree
// rather than walk the machine's own file system (/proc, /dev); else it is
// read where it lies.

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "apache_fuzz_body.h"
#include "fuzz_problem.h"

namespace {
std::string Root;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The process that only starts parallel jobs runs a shell for each: it
    // keeps the machine's root directory.
    for (int i = 1; i < *argc; ++i) {
        if (!strncmp((*argv)[i], "-jobs=", 6) || !strncmp((*argv)[i], "-workers=", 9)) return 0;
    }
    // In the working directory (run.sh's output directory), which run.sh clears.
    char dir[] = "apache-tree-XXXXXX";
    if (!mkdtemp(dir)) return 0;
    char* full = realpath(dir, nullptr);
    Root = std::string(full ? full : dir) + "/";
    free(full);
    qvn_fuzz::PrepareApacheTree(Root);
    // The tree becomes "/"; the working directory stays where the corpus is.
    // Without /proc leaks cannot be looked for (run.sh turns that off), and
    // error reports are symbolized by a replay outside (QVN_FUZZ_NO_CHROOT=1).
    if (!getenv("QVN_FUZZ_NO_CHROOT") && chroot(dir) == 0) Root = "/";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return qvn_fuzz::StopOnProblem("apache", qvn_fuzz::ApacheFuzzOne(data, size, Root));
}
