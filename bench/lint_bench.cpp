// Lint speed of the dabrin grammars over PHP files, linted by path as the lint
// feature does.
//   lint_bench --files LIST [53|54]  lints every file named in LIST (one path a
//                                    line) once, PHP 5.4 unless 53 is given, and
//                                    prints "files N failed F seconds S"
//   lint_bench [benchmark flags]     runs the Google Benchmark cases below over
//                                    the library corpus (QVN_CORPUS_DIR), or
//                                    the files of the list QVN_LINT_FILES names.
#include <dabrin/parser_class.h>

#include "corpus_files.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using bench::ReadList;

std::vector<std::string> LintFiles() {
    if (const char* list = std::getenv("QVN_LINT_FILES")) return ReadList(list);
    return bench::CorpusFiles();
}

void LintCorpus(benchmark::State& state) {
    static const std::vector<std::string> files = LintFiles();
    if (files.empty()) {
        state.SkipWithError("no PHP files to lint");
        return;
    }
    dabrin::ParserClass parser;
    parser.SetVersion(static_cast<dabrin::Versions>(state.range(0)));
    dabrin::LintResultsClass results;
    int failed = 0;
    for (auto _ : state) {
        failed = 0;
        for (const std::string& file : files) {
            if (!parser.LintFile(file, results)) ++failed;
        }
        benchmark::DoNotOptimize(failed);
    }
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["failed"] = failed;
}

}  // namespace

// Argument: the version (0 = PHP 5.3, 1 = PHP 5.4).
BENCHMARK(LintCorpus)->Arg(dabrin::PHP_53)->Arg(dabrin::PHP_54)->Unit(benchmark::kMillisecond);

int LintList(const char* listPath, dabrin::Versions version) {
    const std::vector<std::string> files = ReadList(listPath);
    if (files.empty()) {
        std::fprintf(stderr, "no files in %s\n", listPath);
        return 1;
    }
    dabrin::ParserClass parser;
    parser.SetVersion(version);
    dabrin::LintResultsClass results;
    int failed = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& file : files) {
        if (!parser.LintFile(file, results)) ++failed;
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("files %zu failed %d seconds %.6f\n", files.size(), failed, seconds.count());
    return 0;
}

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--files") == 0) {
        const bool php53 = argc >= 4 && std::strcmp(argv[3], "53") == 0;
        return LintList(argv[2], php53 ? dabrin::PHP_53 : dabrin::PHP_54);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
