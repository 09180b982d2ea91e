// Full-parse speed and memory of the dabrin full grammars over PHP files,
// scanned by path with every observer attached (observers that keep nothing,
// so the cost is the parse, the tree and the walk).
//   parse_bench --files LIST [53|54]  scans every file named in LIST (one path
//                                     a line) once, PHP 5.4 unless 53 is
//                                     given, and prints
//                                     "files N failed F bytes B seconds S"
//   parse_memory_bench --memory FILE  scans FILE once with PHP 5.4 and prints
//                                     "bytes B peak P per-byte R": the heap
//                                     peak of the scan above what was in use
//                                     before it, per byte of source
//   parse_bench [benchmark flags]     runs the Google Benchmark cases below over
//                                     the library corpus (QVN_CORPUS_DIR).
#include "corpus_files.h"
#include <dabrin/observers.h>
#include <dabrin/parser_class.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#if QVN_COUNT_HEAP
// ---- heap accounting (parse_memory_bench only): every heap block of the
// program passes through here, whoever asks for it (the library's node chunks,
// ICU's string buffers, the standard containers), by standing in for the C
// library's allocator.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

namespace {
std::atomic<long long> heapInUse{0};
std::atomic<long long> heapPeak{0};
std::atomic<bool> countHeap{false};  // only the memory mode pays for the accounting

void Count(void* block) {
    if (!block || !countHeap.load(std::memory_order_relaxed)) return;
    const long long now = heapInUse += static_cast<long long>(malloc_usable_size(block));
    long long peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
}

void Uncount(void* block) {
    if (block && countHeap.load(std::memory_order_relaxed)) {
        heapInUse -= static_cast<long long>(malloc_usable_size(block));
    }
}
}  // namespace

extern "C" void* malloc(size_t size) {
    void* block = __libc_malloc(size);
    Count(block);
    return block;
}

extern "C" void* calloc(size_t count, size_t size) {
    void* block = __libc_calloc(count, size);
    Count(block);
    return block;
}

extern "C" void* realloc(void* block, size_t size) {
    Uncount(block);
    void* moved = __libc_realloc(block, size);
    Count(moved ? moved : (size ? block : nullptr));
    return moved;
}

extern "C" void* memalign(size_t alignment, size_t size) {
    void* block = __libc_memalign(alignment, size);
    Count(block);
    return block;
}

extern "C" void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }

extern "C" int posix_memalign(void** result, size_t alignment, size_t size) {
    void* block = memalign(alignment, size);
    if (!block) return ENOMEM;
    *result = block;
    return 0;
}

extern "C" void free(void* block) {
    Uncount(block);
    __libc_free(block);
}
#endif

namespace {

// Every observer kind, keeping nothing; as expression observer it owns the
// parse's nodes until the next scan, as the program's observers do.
class QuietObserverClass : public dabrin::ClassObserverClass,
                           public dabrin::ClassMemberObserverClass,
                           public dabrin::FunctionObserverClass,
                           public dabrin::VariableObserverClass,
                           public dabrin::ExpressionObserverClass {};

void Attach(dabrin::ParserClass& parser, QuietObserverClass& observer) {
    parser.SetClassObserver(&observer);
    parser.SetClassMemberObserver(&observer);
    parser.SetFunctionObserver(&observer);
    parser.SetVariableObserver(&observer);
    parser.SetExpressionObserver(&observer);
}

using bench::CorpusFiles;
using bench::ReadList;

void ParseCorpus(benchmark::State& state) {
    static const std::vector<std::string> files = CorpusFiles();
    if (files.empty()) {
        state.SkipWithError("no PHP files to parse");
        return;
    }
    QuietObserverClass observer;
    dabrin::ParserClass parser;
    parser.SetVersion(static_cast<dabrin::Versions>(state.range(0)));
    Attach(parser, observer);
    dabrin::LintResultsClass results;
    int failed = 0;
    for (auto _ : state) {
        failed = 0;
        for (const std::string& file : files) {
            if (!parser.ScanFile(file, results)) ++failed;
        }
        benchmark::DoNotOptimize(failed);
    }
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["failed"] = failed;
}

}  // namespace

// Argument: the version (0 = PHP 5.3, 1 = PHP 5.4).
BENCHMARK(ParseCorpus)->Arg(dabrin::PHP_53)->Arg(dabrin::PHP_54)->Unit(benchmark::kMillisecond);

namespace {

long long FileSize(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}

int ParseList(const char* listPath, dabrin::Versions version) {
    const std::vector<std::string> files = ReadList(listPath);
    if (files.empty()) {
        std::fprintf(stderr, "no files in %s\n", listPath);
        return 1;
    }
    QuietObserverClass observer;
    dabrin::ParserClass parser;
    parser.SetVersion(version);
    Attach(parser, observer);
    dabrin::LintResultsClass results;
    int failed = 0;
    long long bytes = 0;
    for (const std::string& file : files) bytes += FileSize(file);
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& file : files) {
        if (!parser.ScanFile(file, results)) ++failed;
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("files %zu failed %d bytes %lld seconds %.6f\n", files.size(), failed, bytes, seconds.count());
    return 0;
}

int ParseMemory(const char* path) {
#if !QVN_COUNT_HEAP
    std::fprintf(stderr, "%s: heap figures come from parse_memory_bench\n", path);
    return 1;
#else
    const long long bytes = FileSize(path);
    if (bytes == 0) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return 1;
    }
    QuietObserverClass observer;
    dabrin::ParserClass parser;
    parser.SetVersion(dabrin::PHP_54);
    Attach(parser, observer);
    dabrin::LintResultsClass results;
    countHeap = true;
    const long long before = heapInUse.load();
    heapPeak = before;
    const bool ok = parser.ScanFile(std::string(path), results);
    const long long peak = heapPeak.load() - before;
    std::printf("bytes %lld peak %lld per-byte %.2f ok %d\n", bytes, peak, static_cast<double>(peak) / bytes,
                ok ? 1 : 0);
    return 0;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--files") == 0) {
        const bool php53 = argc >= 4 && std::strcmp(argv[3], "53") == 0;
        return ParseList(argv[2], php53 ? dabrin::PHP_53 : dabrin::PHP_54);
    }
    if (argc == 3 && std::strcmp(argv[1], "--memory") == 0) return ParseMemory(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
