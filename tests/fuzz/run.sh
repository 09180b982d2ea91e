#!/usr/bin/env bash
# Builds one libFuzzer target with clang (libFuzzer, ASan, UBSan) and runs it
# for SECONDS from its seeds: the fixtures it reads and every input that once
# failed it, which is where a new failing input belongs once the fault is
# mended (the lexer's in tests/data/dabrin/lexer/fuzz/, the others' in
# tests/data/fuzz/NAME/; the suite replays both).
#
# Targets: lexer (dabrin's lexer and grammars), dbgp (the debugger listener's
# reader), sql (the SQL splitter against sqlite3_complete), apache (the Apache
# configuration reader), lint_suppressions (the suppressions file reader and
# writer), console (the run console's file-link scanner).
#
# Usage: tests/fuzz/run.sh NAME [SECONDS] [BUILD_DIR]
#        tests/fuzz/run.sh BUILD_DIR [SECONDS]        (the lexer, as before)
# FUZZ_WORKERS=N runs N processes at once (-workers=N -jobs=N).
set -euo pipefail
cd "$(dirname "$0")/../.."
targets="lexer dbgp sql apache lint_suppressions console"
name=${1:-lexer}
seconds=${2:-60}
build=${3:-build-fuzz}
if ! [[ " $targets " == *" $name "* ]]; then
  build=$name
  name=lexer
fi
out=$build/fuzz
workers=${FUZZ_WORKERS:-1}
mkdir -p "$out/obj/$name" "$out/seeds/$name" "$out/corpus/$name"
cxx="clang++"
command -v ccache >/dev/null && cxx="ccache clang++"
flags="-std=c++17 -g -fsanitize=address,undefined -fno-sanitize-recover=undefined"

# compile OPT SOURCE...: one object per source (in parallel, cached by
# ccache when present), named after its path; prints the objects.
compile() {
  local opt=$1
  shift
  local source objects=()
  for source in "$@"; do
    objects+=("$out/obj/$name/$(echo "$source" | tr '/' '_').$opt.o")
  done
  # shellcheck disable=SC2046,SC2086
  printf '%s\n' "$@" | xargs -P "${FUZZ_JOBS:-4}" -I{} sh -c \
    "$cxx $flags -fsanitize=fuzzer-no-link -$opt \$0 -c {} -o $out/obj/$name/\$(echo {} | tr / _).$opt.o" \
    "$include_flags"
  printf '%s\n' "${objects[@]}"
}

build_lexer() {
  mkdir -p "$out/generated/lexer" "$out/generated/parser"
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
  local i=0 f mode
  for f in tests/data/dabrin/lexer/*.test tests/data/dabrin/lint/*.test tests/data/dabrin/lint/*.php \
           tests/data/dabrin/full/*.test tests/data/dabrin/errors/*.test tests/data/dabrin/symbols/*.test; do
    for mode in '\x02' '\x03' '\x06' '\x07'; do
      { printf "$mode"; cat "$f"; } > "$out/seeds/lexer/fixture_$i"
      i=$((i + 1))
    done
  done
  cp tests/data/dabrin/lexer/fuzz/* "$out/seeds/lexer/" 2>/dev/null || true
  options="-rss_limit_mb=2048 -max_len=8192"
}

# The program's sources a reader target links, by target.
sources_of() {
  local common="src/project/text/string_conversions.cpp src/project/files/file_contents.cpp src/project/state/errors.cpp"
  case $1 in
    dbgp) echo "$common src/project/tasks/action_class.cpp src/project/tasks/task_events.cpp src/project/tasks/event_sink.cpp $(ls src/features/debugger/dbgp_*.cpp)
               src/features/debugger/debugger_command_queue_class.cpp
               src/features/debugger/debugger_server_action_class.cpp" ;;
    sql) echo "$common src/project_sql/sql_lexical_analyzer_class.cpp dabrin/src/lexer/buffer.cpp
               dabrin/src/lexer/text_decoding.cpp" ;;
    apache) echo "$common src/project/files/directory.cpp src/project/files/projects.cpp src/project/files/file_types.cpp
               src/project_php/apache_class.cpp" ;;
    lint_suppressions) echo "$common src/project_php/lint_suppression_class.cpp" ;;
    console) echo "$common src/features/run_console/run_console_paths.cpp
                   src/project/tasks/process_with_heartbeat_class.cpp src/project/tasks/task_events.cpp src/project/tasks/event_sink.cpp" ;;
  esac
}

build_reader() {
  include_flags="-Isrc -Idabrin/include -Idabrin/src -Itests -Itests/fuzz $(wx-config --cxxflags base,xml)
                 $(pkg-config --cflags icu-uc icu-i18n sqlite3)"
  # shellcheck disable=SC2046
  local objects
  objects=$(compile O1 $(sources_of "$name") "tests/fuzz/${name}_fuzz.cpp")
  # shellcheck disable=SC2046,SC2086
  clang++ $flags -fsanitize=fuzzer $objects $(wx-config --libs base,xml,core) \
    $(pkg-config --libs icu-uc icu-i18n icu-io sqlite3) -lboost_system -pthread -o "$out/${name}_fuzz"
  cp "tests/data/fuzz/$name"/* "$out/seeds/$name/"
  options="-rss_limit_mb=2048 -max_len=16384"
  if [ "$name" = apache ] && [ -d build-test/corpus/apache ]; then
    # Debian's own configuration files as seeds too.
    find build-test/corpus/apache -name '*.conf' -size -16k | head -n 40 | while read -r f; do
      cp "$f" "$out/seeds/apache/debian_$(basename "$f")"
    done
  fi
}

if [ "$name" = lexer ]; then build_lexer; else build_reader; fi

parallel=""
[ "$workers" -gt 1 ] && parallel="-workers=$workers -jobs=$workers"
# From inside the output directory: parallel jobs write their fuzz-N.log there,
# the Apache target its trees.
cd "$out"
[ "$name" = apache ] && rm -rf apache-tree-*
# shellcheck disable=SC2086
leaks=1
# The Apache target runs inside its own tree as the root directory, without /proc.
[ "$name" = apache ] && leaks=0
ASAN_OPTIONS=detect_leaks=$leaks "./${name}_fuzz" -max_total_time="$seconds" -timeout=10 $options $parallel \
  -print_final_stats=1 -artifact_prefix="${name}-" "corpus/$name" "seeds/$name" 2>&1 | tail -n 25
