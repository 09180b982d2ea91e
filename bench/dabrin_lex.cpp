// Lexing speed of the dabrin PHP scanners.
//   dabrin_lex --files LIST   lexes every file named in LIST (one path a line)
//                             with the PHP 5.4 scanner and prints
//                             "files N bytes B tokens T seconds S"
//   dabrin_lex [benchmark flags]  runs the Google Benchmark cases below.

#include <dabrin/lexical_analyzer.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

int LexFiles(const char* listPath) {
    std::ifstream list(listPath);
    std::vector<std::string> files;
    for (std::string line; std::getline(list, line);) {
        if (!line.empty()) files.push_back(line);
    }
    // The sizes are taken before the clock starts: PHP's loop counts the
    // bytes it has read, without asking the file system.
    long long bytes = 0;
    for (const std::string& f : files) {
        struct stat st;
        if (stat(f.c_str(), &st) == 0) bytes += st.st_size;
    }
    long long tokens = 0;
    const auto start = std::chrono::steady_clock::now();
    dabrin::LexicalAnalyzerClass lexer;
    lexer.SetVersion(dabrin::PHP_54);
    for (const std::string& f : files) {
        if (!lexer.OpenFile(f)) continue;
        while (!dabrin::IsTerminatingToken(lexer.NextToken())) ++tokens;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf("files %zu bytes %lld tokens %lld seconds %.6f\n", files.size(), bytes, tokens, seconds);
    return 0;
}

std::string SampleCode() {
    std::string code = "<?php\n";
    for (int i = 0; i < 2000; ++i) {
        code += "/** Doc " + std::to_string(i) + " */\npublic function f" + std::to_string(i) +
                "($a, array $b = array()) {\n    $this->x[$a] = \"v{$b['k']}\" . 'lit' . 0x1F + 12.5;\n"
                "    // comment\n    return isset($b) ? $a : null;\n}\n";
    }
    return code;
}

void BM_LexString(benchmark::State& state) {
    const icu::UnicodeString code = icu::UnicodeString::fromUTF8(SampleCode());
    dabrin::LexicalAnalyzerClass lexer;
    lexer.SetVersion(state.range(0) ? dabrin::PHP_54 : dabrin::PHP_53);
    long long tokens = 0;
    for (auto _ : state) {
        lexer.OpenString(code);
        while (!dabrin::IsTerminatingToken(lexer.NextToken())) ++tokens;
    }
    state.SetItemsProcessed(tokens);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * code.length() * 2);
}
BENCHMARK(BM_LexString)->Arg(0)->Arg(1);

void BM_LastExpression(benchmark::State& state) {
    const icu::UnicodeString code = icu::UnicodeString::fromUTF8("$x = $this->get( 1 )->items[2]->na");
    dabrin::LexicalAnalyzerClass lexer;
    for (auto _ : state) benchmark::DoNotOptimize(lexer.LastExpression(code));
}
BENCHMARK(BM_LastExpression);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "--files") == 0) return LexFiles(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
