// The PHP files the benchmarks run over: a list file (one path a line), by
// default the library corpus that scripts/corpus.sh prepares and bench/run
// names in QVN_CORPUS_DIR.
#ifndef QVN_BENCH_CORPUS_FILES_H
#define QVN_BENCH_CORPUS_FILES_H

#include <cstdlib>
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

// The files of the library corpus; empty when QVN_CORPUS_DIR is not set.
inline std::vector<std::string> CorpusFiles() {
    const char* dir = std::getenv("QVN_CORPUS_DIR");
    if (!dir) return {};
    return ReadList((std::string(dir) + "/library.list").c_str());
}

}  // namespace bench

#endif
