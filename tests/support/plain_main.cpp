#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// Freed memory is overwritten, so that a text read after its buffer was
// freed reads wrong even where AddressSanitizer does not watch the read (in
// ICU, which is not instrumented). ASAN_OPTIONS from the environment add to this.
extern "C" const char* __asan_default_options() { return "max_free_fill_size=16777216"; }
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
