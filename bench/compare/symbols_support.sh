# Sourced by the symbols-* comparisons: the corpora both sides scan
# (bench/compare/corpus.sh), each as the file list ctags reads too.
source "$(dirname "${BASH_SOURCE[0]}")/corpus.sh"
SCAN="$QVN_BENCH_BIN/dabrin_scan"

# Seconds the scan of KIND reports for the files of LIST (median of 5 runs).
scan_seconds() {
  local list=$1 kind=$2 times=()
  for _ in 1 2 3 4 5; do
    times+=("$("$SCAN" --files "$list" "$kind" | awk '{print $NF}')")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}
