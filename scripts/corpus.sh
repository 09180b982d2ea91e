#!/usr/bin/env bash
# The fixed PHP corpora that the tests and the benchmarks read: the PHP files
# of named Debian packages, fetched with `apt-get download` and unpacked with
# `dpkg-deb -x` into a cache directory of the build tree. Nothing is installed,
# so a corpus is the same whatever else the machine holds (WordPress's web
# server and database client are never pulled in).
#
# Usage: scripts/corpus.sh CACHE_DIR [NAME...]
# Prepares the named corpora (all when none is named) and prints the path of
# each one's list. A list is CACHE_DIR/NAME.list: one absolute path a line,
# sorted bytewise. The corpora:
#   library      php-pear, php-geshi, php-getid3, php-tcpdf: every regular
#                .php file under usr/share/php and usr/share/php-geshi
#                (505 files of PHP 5-era code, most bytes tcpdf's font tables).
#   application  wordpress: the regular .php files under usr/share/wordpress
#                that PHP 5.4 syntax covers, as scripts/corpus_filter.php
#                decides (WordPress 6.1.17: 778 of its 936 regular .php files,
#                its 16 links into php-getid3 are left out).
#   apache       apache2: Debian's configuration tree, every file under
#                etc/apache2 (a fixture for the Apache configuration reader,
#                not PHP code).
# A package once fetched stays in CACHE_DIR/debs, so the corpus does not move
# when the archive does; delete CACHE_DIR to take newer packages.
#
# How tests and benchmarks get a list:
#   - CTest programs: the test CMake runs this script into build-test/corpus
#     before building the tests and passes that directory as the definition
#     QVN_CORPUS_DIR; C++ tests call qvn_test::CorpusFiles("library") or
#     qvn_test::CorpusFiles("application") from tests/support/corpus.h (or
#     qvn_test::CorpusList(NAME) for the list file itself).
#   - Benchmarks: bench/run runs this script into build-bench/corpus and
#     exports QVN_CORPUS_DIR; a comparison reads "$QVN_CORPUS_DIR/NAME.list"
#     and hands it to its programs (--files LIST) and to its peers.
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 CACHE_DIR [library|application|apache...]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
cache=$1
shift
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(library application apache)
mkdir -p "$cache/debs"
cache=$(cd "$cache" && pwd)

packages_of() {
  case $1 in
    library) echo php-pear php-geshi php-getid3 php-tcpdf ;;
    application) echo wordpress ;;
    apache) echo apache2 ;;
    *) echo "unknown corpus: $1" >&2; return 1 ;;
  esac
}

# Fetches the package once (apt-get download writes into the current directory).
fetch() {
  local package=$1
  compgen -G "$cache/debs/${package}_*.deb" >/dev/null && return 0
  (cd "$cache/debs" && apt-get download -q "$package" >/dev/null 2>"$cache/debs/$package.log") || {
    echo "corpus: cannot download the Debian package $package (see $cache/debs/$package.log)" >&2
    return 1
  }
}

# Unpacks the corpus's packages into CACHE_DIR/NAME and writes NAME.list there;
# does nothing when the list is newer than its packages and this script.
prepare() {
  local name=$1 root="$cache/$1" list="$cache/$1.list" package deb
  local packages
  packages=$(packages_of "$name")
  for package in $packages; do fetch "$package"; done
  local fresh=1
  [ -s "$list" ] || fresh=0
  for deb in "$here/corpus.sh" "$here/corpus_filter.php" $(for p in $packages; do echo "$cache/debs/${p}_"*.deb; done); do
    [ "$fresh" = 1 ] && [ "$deb" -nt "$list" ] && fresh=0
  done
  if [ "$fresh" = 0 ]; then
    rm -rf "$root" "$list"
    mkdir -p "$root"
    for package in $packages; do dpkg-deb -x "$cache/debs/${package}_"*.deb "$root"; done
    case $name in
      library)
        find "$root/usr/share/php" "$root/usr/share/php-geshi" -type f -name '*.php' | LC_ALL=C sort > "$list.new" ;;
      application)
        find "$root/usr/share/wordpress" -type f -name '*.php' | LC_ALL=C sort > "$list.all"
        php -n -d extension=tokenizer -d memory_limit=1G "$here/corpus_filter.php" "$list.all" > "$list.new"
        rm -f "$list.all" ;;
      apache)
        find "$root/etc/apache2" -type f | LC_ALL=C sort > "$list.new" ;;
    esac
    [ -s "$list.new" ] || { echo "corpus: no files for $name" >&2; return 1; }
    mv "$list.new" "$list"
  fi
  echo "$list"
}

for name in "${names[@]}"; do prepare "$name"; done
