# Sourced by comparisons: the corpora each one runs over (scripts/corpus.sh),
# as list files, and the suffix of each corpus's ratio line: none for the
# library corpus, "-app" for the application corpus (WordPress).
CORPUS_DIR=${QVN_CORPUS_DIR:?run through bench/run}
CORPUS_LISTS=("$CORPUS_DIR/library.list" "$CORPUS_DIR/application.list")
CORPUS_SUFFIXES=("" "-app")
for list in "${CORPUS_LISTS[@]}"; do
  [ -s "$list" ] || { echo "the corpus list $list is missing" >&2; exit 1; }
done

# The largest file of a list.
largest_file() {
  xargs -d '\n' stat -c '%s %n' < "$1" | sort -n | tail -1 | cut -d' ' -f2-
}
