# Sourced by the index comparisons: the corpora's trees and Intelephense.
CORPUS_DIR=${QVN_CORPUS_DIR:?run through bench/run}

# The ratio-line name of a corpus.
index_corpus_name() {
  case $1 in library) echo debian ;; application) echo wordpress ;; esac
}

# The trees of a corpus under usr/share, the documentation left out, one a line.
index_corpus_trees() {
  local share="$CORPUS_DIR/$1/usr/share"
  [ -d "$share" ] || { echo "the corpus $share is missing" >&2; return 1; }
  find "$share" -mindepth 1 -maxdepth 1 -type d ! -name 'doc*' | sort
}

# Intelephense from npm in a bench-local prefix (once).
intelephense_js() {
  local prefix="$QVN_BENCH_BIN/../intelephense"
  local js="$prefix/node_modules/intelephense/lib/intelephense.js"
  if [ ! -f "$js" ]; then
    mkdir -p "$prefix"
    npm install --silent --prefix "$prefix" intelephense >/dev/null 2>&1 || return 1
  fi
  [ -f "$js" ] && echo "$js"
}

# The median seconds of Intelephense indexing the trees (one workspace folder
# each), fresh storage every run; fails when Intelephense cannot be had.
intelephense_seconds() {
  local tmp=$1; shift
  local js
  js=$(intelephense_js) || return 1
  local times=()
  for _ in 1 2 3; do
    rm -rf "$tmp/lsp"
    mkdir -p "$tmp/lsp/storage" "$tmp/lsp/global"
    local t
    t=$(timeout 300 node "$(dirname "${BASH_SOURCE[0]}")/intelephense_index.js" "$js" "$tmp/lsp" "$@") || return 1
    times+=("$t")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}
