// The PHP files the benchmarks run over: a list file (one path a line), or
// every .php file of Debian's PHP code under /usr/share/php and /usr/share/php-geshi.
#ifndef QVN_BENCH_CORPUS_FILES_H
#define QVN_BENCH_CORPUS_FILES_H

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

// The non-empty lines of the list file; empty when it cannot be read.
inline std::vector<std::string> ReadList(const char* listPath) {
    std::vector<std::string> files;
    std::ifstream in(listPath);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) files.push_back(line);
    }
    return files;
}

// Every regular .php file below the installed corpus directories, sorted.
inline std::vector<std::string> CorpusFiles() {
    std::vector<std::string> files;
    namespace fs = std::filesystem;
    for (const char* dir : {"/usr/share/php", "/usr/share/php-geshi"}) {
        std::error_code error;
        for (fs::recursive_directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
            if (it->is_regular_file() && it->path().extension() == ".php") files.push_back(it->path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace bench

#endif
