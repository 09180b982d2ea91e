#!/usr/bin/env bash
# A start of the program opens no network connection of its own. It runs
# under strace -f (every thread and child process) on the display in DISPLAY,
# twice: with a new HOME until the first run's licence shows, and with a home
# past the first run whose new-version checks are on (none done yet) until
# the main window shows; each run then lasts past the new-version check's
# delay. Local sockets (X11, D-Bus) are fine; any AF_INET or AF_INET6 connect,
# a name lookup's included, fails the script and is printed.
# Usage: tests/main/network/no_outbound_connections.sh QUORVIN_BINARY
set -euo pipefail
program=$(realpath "$1")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/quorvin-network-XXXXXX)
pid=
cleanup() {
  if [ -n "$pid" ]; then stop; fi
  rm -rf "$work"
}
trap cleanup EXIT
# LeakSanitizer cannot run under ptrace; the suite checks leaks elsewhere.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
# The check's delay: a first tick 1 s after the program is ready.
past_check_delay=4

# start NAME WINDOW_TITLE: runs the program with HOME=$work/NAME until a window
# of that title shows, then past the check's delay, and stops it.
start() {
  local name=$1 title=$2
  HOME="$work/$name" strace -f -qq -e trace=connect -o "$work/$name.trace" "$program" >"$work/$name.out" 2>&1 &
  pid=$!
  if ! timeout 120 xdotool search --sync --name "^$title\$" >/dev/null; then
    echo "$name: no window \"$title\" showed"
    cat "$work/$name.out"
    exit 1
  fi
  sleep "$past_check_delay"
  stop
}

# Ends the traced program (strace's child), then strace with it.
stop() {
  local child
  child=$(pgrep -P "$pid" || true)
  [ -n "$child" ] && kill "$child" 2>/dev/null
  wait "$pid" 2>/dev/null || true
  pid=
}

mkdir -p "$work/fresh"
start fresh "End User License Agreement"

mkdir -p "$work/configured/settings"
printf 'SettingsDirectory=%s/\n' "$work/configured/settings" >"$work/configured/.quorvin-bootstrap.ini"
printf 'CheckForUpdates=1\n[Changelog]\nLastVersion=%s\n' "$(head -n 1 "$source_dir/assets/version.txt")" \
  >"$work/configured/settings/quorvin.ini"
start configured "Quorvin"

status=0
for name in fresh configured; do
  if grep -E 'connect\(.*sa_family=AF_INET6?[,}]' "$work/$name.trace"; then
    echo "$name: the start above opened network connections"
    status=1
  fi
  if ! grep -q 'connect(' "$work/$name.trace"; then
    echo "$name: strace saw no connect at all (not even the display's)"
    status=1
  fi
done
[ $status -eq 0 ] && echo "no network connections in either start"
exit $status
