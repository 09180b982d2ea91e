# Sourced by the editor comparisons that run editor_app_bench: the display,
# the 5 MB PHP text, and min/median over the rounds.
bin=${QVN_BENCH_BIN:?run through bench/run}
# A free display from QVN_BENCH_DISPLAY on (xvfb-run's own first choice
# when unset), so that benches run side by side keep to their own numbers.
display() { xvfb-run -a ${QVN_BENCH_DISPLAY:+-n "$QVN_BENCH_DISPLAY"} -s "-screen 0 1280x1024x24" "$@"; }
median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
minimum() { sort -g | head -1; }
# large_php OUT BYTES: the library corpus in list order, cut at the last line
# end before BYTES.
large_php() {
  local list=${QVN_CORPUS_DIR:?run through bench/run}/library.list
  [ -s "$list" ] || { echo "the corpus list $list is missing" >&2; return 1; }
  python3 - "$list" "$1" "$2" <<'PY'
import sys
limit = int(sys.argv[3])
data = bytearray()
for name in open(sys.argv[1]).read().splitlines():
    if name and len(data) < limit:
        data += open(name, "rb").read()
data = bytes(data[:limit])
open(sys.argv[2], "wb").write(data[:data.rfind(b"\n") + 1])
PY
}
