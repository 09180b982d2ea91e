# Sourced by the editor comparisons that run editor_app_bench: the display,
# the 5 MB PHP text, and min/median over the rounds.
bin=${QVN_BENCH_BIN:?run through bench/run}
display() { xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; }
median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
minimum() { sort -g | head -1; }
# large_php OUT BYTES: the library corpus in list order, cut at the last line
# end before BYTES.
large_php() {
  local list=${QVN_CORPUS_DIR:?run through bench/run}/library.list
  [ -s "$list" ] || { echo "the corpus list $list is missing" >&2; return 1; }
  xargs -d '\n' cat < "$list" | head -c "$2" > "$1.part"
  python3 - "$1.part" "$1" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
open(sys.argv[2], "wb").write(data[:data.rfind(b"\n") + 1])
PY
  rm -f "$1.part"
}
