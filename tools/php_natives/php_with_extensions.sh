#!/usr/bin/env bash
# Runs php-cli with no php.ini and the fixed list of extensions whose functions,
# classes and constants the native tag database holds, so that what a script
# sees does not depend on what the machine enables (never Xdebug or OPcache).
# Usage: php_with_extensions.sh SCRIPT [ARGUMENTS...]
set -euo pipefail

extensions=(
  ctype iconv mbstring pdo pdo_sqlite mysqlnd pdo_mysql mysqli sqlite3 curl gd
  dom simplexml xml xmlreader xmlwriter intl zip bcmath calendar exif fileinfo
  ftp gettext posix sockets tokenizer phar
)
args=(-n -d serialize_precision=-1 -d precision=14 -d error_reporting=-1 -d display_errors=stderr)
for e in "${extensions[@]}"; do
  args+=(-d "extension=$e")
done
exec php "${args[@]}" "$@"
