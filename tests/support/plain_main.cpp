#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// Freed memory is overwritten, so that a text read after its buffer was
// freed reads wrong even where AddressSanitizer does not watch the read (in
// ICU, which is not instrumented); with that, a smaller quarantine of freed
// memory serves, which keeps the corpus tests that run side by side small.
// ASAN_OPTIONS from the environment add to this.
extern "C" const char* __asan_default_options() { return "max_free_fill_size=16777216:quarantine_size_mb=64"; }
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
