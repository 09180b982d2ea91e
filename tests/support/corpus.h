// The fixed corpora of PHP code that tests read: the lists scripts/corpus.sh
// writes into the build tree (its header describes the corpora). The test
// CMake prepares them before any test program is built and names their
// directory in QVN_CORPUS_DIR. Any thread may call these.
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace qvn_test {

// The list file of the corpus NAME ("library" or "application").
inline std::string CorpusList(const std::string& name) {
    return std::string(QVN_CORPUS_DIR) + "/" + name + ".list";
}

// The files of the corpus NAME, one absolute path each, in the list's order
// (sorted). Empty when the list is missing, which the caller's size check
// reports.
inline std::vector<std::string> CorpusFiles(const std::string& name) {
    std::vector<std::string> files;
    std::ifstream in(CorpusList(name));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) files.push_back(line);
    }
    return files;
}

}  // namespace qvn_test
