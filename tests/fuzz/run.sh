#!/usr/bin/env bash
# Builds the lexer and parser fuzz target with clang (libFuzzer, ASan, UBSan) in BUILD_DIR
# and runs it for SECONDS from a seed corpus of the lexer fixtures and of every
# input that once crashed it (tests/data/dabrin/lexer/fuzz/, which is where a
# new crash file belongs once the fault is mended).
# Usage: tests/fuzz/run.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${1:-build-fuzz}/fuzz
seconds=${2:-60}
mkdir -p "$out/generated/lexer" "$out/generated/parser" "$out/seeds" "$out/corpus"

for scanner in php53_scanner php54_scanner; do
  re2c -c -w -W -I dabrin/src/lexer -o "$out/generated/lexer/$scanner.cpp" "dabrin/src/lexer/$scanner.re"
done
for version in 53 54; do
  for kind in lint full symbols; do
    grammar="$out/generated/parser/php${version}_${kind}.y"
    cmake -DKIND=$kind -DVERSION=$version -DOUTPUT="$grammar" -P dabrin/grammar/make_grammar.cmake
    bison -Wall -Werror -o "$out/generated/parser/php${version}_${kind}_parser.cpp" "$grammar"
  done
done
# -O0: the optimiser needs minutes on the sanitised generated scanners.
# shellcheck disable=SC2046
clang++ -std=c++17 -O0 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -Idabrin/include -Idabrin/src -Itests/fuzz \
  $(find dabrin/src -name '*.cpp') "$out"/generated/lexer/*.cpp "$out"/generated/parser/*.cpp \
  tests/fuzz/lexer_fuzz.cpp \
  $(pkg-config --cflags --libs icu-uc icu-i18n icu-io) -o "$out/lexer_fuzz"

# Seeds: each lexer, lint and symbols fixture as UTF-8 text (mode byte 2, 3, 6 or 7) and the saved crashes.
i=0
for f in tests/data/dabrin/lexer/*.test tests/data/dabrin/lint/*.test tests/data/dabrin/lint/*.php \
         tests/data/dabrin/full/*.test tests/data/dabrin/errors/*.test tests/data/dabrin/symbols/*.test; do
  for mode in '\x02' '\x03' '\x06' '\x07'; do
    { printf "$mode"; cat "$f"; } > "$out/seeds/fixture_$i"
    i=$((i + 1))
  done
done
cp tests/data/dabrin/lexer/fuzz/* "$out/seeds/" 2>/dev/null || true

ASAN_OPTIONS=detect_leaks=1 "$out/lexer_fuzz" -max_total_time="$seconds" -timeout=10 \
  -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 -artifact_prefix="$out/" \
  "$out/corpus" "$out/seeds" 2>&1 | tail -n 25
