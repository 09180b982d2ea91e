// Scanning speed of the dabrin parsers over real files.
//   dabrin_scan --files LIST symbols|full|lint
//       parses every file named in LIST (one path a line) with the PHP 5.4
//       grammar of that kind, single-threaded: "symbols" is a declarations-only
//       scan (class, member and function observers), "full" the same scan with
//       a variable observer set, which selects the full grammar, "lint" a
//       syntax check. Prints "files N accepted A declarations D seconds S".
//   dabrin_scan [benchmark flags]  runs the Google Benchmark cases below.

#include <dabrin/observers.h>
#include <dabrin/parser_class.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Counts the declarations a scan reports, so that no callback is optimised
// away and both grammars can be seen to report the same amount.
class CountingObserverClass : public dabrin::ClassObserverClass,
                              public dabrin::ClassMemberObserverClass,
                              public dabrin::FunctionObserverClass,
                              public dabrin::VariableObserverClass {
public:
    long long Count = 0;
    void ClassFound(const icu::UnicodeString&, const icu::UnicodeString&, const icu::UnicodeString&,
                    const icu::UnicodeString&, const icu::UnicodeString&, const icu::UnicodeString&, int) override {
        ++Count;
    }
    void MethodFound(const icu::UnicodeString&, const icu::UnicodeString&, const icu::UnicodeString&,
                     const icu::UnicodeString&, const icu::UnicodeString&, const icu::UnicodeString&, int, bool, int,
                     bool) override {
        ++Count;
    }
    void PropertyFound(const icu::UnicodeString&, const icu::UnicodeString&, const icu::UnicodeString&,
                       const icu::UnicodeString&, const icu::UnicodeString&, int, bool, bool, int) override {
        ++Count;
    }
    void FunctionFound(const icu::UnicodeString&, const icu::UnicodeString&, const icu::UnicodeString&,
                       const icu::UnicodeString&, const icu::UnicodeString&, int, bool) override {
        ++Count;
    }
};

int ScanFiles(const char* listPath, const std::string& kind) {
    std::ifstream list(listPath);
    std::vector<std::string> files;
    for (std::string line; std::getline(list, line);) {
        if (!line.empty()) files.push_back(line);
    }
    if (kind != "symbols" && kind != "full" && kind != "lint") {
        fprintf(stderr, "unknown kind %s\n", kind.c_str());
        return 2;
    }
    CountingObserverClass observer;
    dabrin::ParserClass parser;
    parser.SetVersion(dabrin::PHP_54);
    parser.SetClassObserver(&observer);
    parser.SetClassMemberObserver(&observer);
    parser.SetFunctionObserver(&observer);
    if (kind == "full") parser.SetVariableObserver(&observer);
    long long accepted = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& file : files) {
        dabrin::LintResultsClass results;
        const bool ok = kind == "lint" ? parser.LintFile(file, results) : parser.ScanFile(file, results);
        if (ok) ++accepted;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf("files %zu accepted %lld declarations %lld seconds %.6f\n", files.size(), accepted, observer.Count,
           seconds);
    return 0;
}

std::string SampleCode() {
    std::string code = "<?php\nnamespace Sample;\nuse Lib\\Base;\n";
    for (int i = 0; i < 200; ++i) {
        const std::string n = std::to_string(i);
        code += "/** Class " + n + " */\nclass C" + n + " extends Base {\n    protected $items = array();\n" +
                "    const LIMIT = " + n + ";\n    /** @return C" + n + " */\n" +
                "    public function f" + n + "($a, array $b = array()) {\n" +
                "        $this->x = $a + 2 * count($b);\n        foreach ($b as $k => $v) { $this->items[$k] = "
                "\"v{$v}\"; }\n        return isset($b[0]) ? $this : null;\n    }\n}\n";
    }
    return code;
}

void BM_Scan(benchmark::State& state) {
    const icu::UnicodeString code = icu::UnicodeString::fromUTF8(SampleCode());
    CountingObserverClass observer;
    dabrin::ParserClass parser;
    parser.SetVersion(dabrin::PHP_54);
    parser.SetClassObserver(&observer);
    parser.SetClassMemberObserver(&observer);
    parser.SetFunctionObserver(&observer);
    if (state.range(0)) parser.SetVariableObserver(&observer);
    for (auto _ : state) {
        dabrin::LintResultsClass results;
        benchmark::DoNotOptimize(parser.ScanString(code, results));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * code.length() * 2);
}
// 0: symbols-only grammar, 1: full grammar.
BENCHMARK(BM_Scan)->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && strcmp(argv[1], "--files") == 0) return ScanFiles(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
