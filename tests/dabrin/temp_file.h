/*
 * Writes the given bytes to a uniquely named file under /tmp and unlinks it on destruction, so a
 * test can hand Path to code that opens files by name.
 */
#ifndef QVN_TESTS_DABRIN_TEMP_FILE_H
#define QVN_TESTS_DABRIN_TEMP_FILE_H

// A real file in a temporary directory, removed with the object.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace qvn_test {

class TempFileClass {
public:
    explicit TempFileClass(const std::string& bytes) {
        char name[] = "/tmp/dabrin_test_XXXXXX";
        const int fd = mkstemp(name);
        Path = name;
        if (fd >= 0) {
            if (!bytes.empty() && write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
                Path.clear();
            }
            close(fd);
        }
    }
    ~TempFileClass() {
        if (!Path.empty()) unlink(Path.c_str());
    }
    // Two copies would share one Path, and the first destroyed would remove the other's file.
    TempFileClass(const TempFileClass&) = delete;
    TempFileClass& operator=(const TempFileClass&) = delete;

    std::string Path;
};

}  // namespace qvn_test

#endif
