# Sourced by the symbols-* comparisons: the PHP tree both sides scan (the PHP
# 5-era code Debian installs) and the file list of it that ctags would read.
SYMBOLS_TREE=(/usr/share/php /usr/share/php-geshi)
SYMBOLS_LIST=$(mktemp /tmp/qvn_symbols_XXXXXX)
trap 'rm -f "$SYMBOLS_LIST"' EXIT
find "${SYMBOLS_TREE[@]}" -type f \( -name '*.php' -o -name '*.php3' -o -name '*.php4' -o -name '*.php5' \
  -o -name '*.php7' -o -name '*.phtml' \) | sort > "$SYMBOLS_LIST"
[ -s "$SYMBOLS_LIST" ] || { echo "the PHP corpus packages are missing"; exit 1; }
SCAN="$QVN_BENCH_BIN/dabrin_scan"

# Seconds the scan of KIND reports for the tree (median of 5 runs).
scan_seconds() {
  local kind=$1 times=()
  for _ in 1 2 3 4 5; do
    times+=("$("$SCAN" --files "$SYMBOLS_LIST" "$kind" | awk '{print $NF}')")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}
