#!/usr/bin/env bash
# Usage: tests/support/with_displays.sh COUNT COMMAND...
# Starts COUNT virtual displays (1280x1024x24, local clients only, behind a
# cookie of this run), runs COMMAND with them as the pool that
# tests/support/on_display.sh hands out to the window tests, and stops them
# however the command ends. Display numbers are taken from QVN_DISPLAY_BASE
# (200 by default) on, skipping any in use. The exit code is the command's.
set -uo pipefail
count=$1
shift
pool_dir=$(mktemp -d /tmp/quorvin-displays.XXXXXX)
pids=()
stop() {
  [ ${#pids[@]} -eq 0 ] || kill "${pids[@]}" 2>/dev/null
  rm -rf "$pool_dir"
}
trap stop EXIT
trap 'exit 130' INT TERM
export XAUTHORITY="$pool_dir/Xauthority"
touch "$XAUTHORITY"

start() {  # start N: true once Xvfb on :N takes clients
  xauth -f "$XAUTHORITY" add ":$1" . "$(mcookie)" || return 1
  Xvfb ":$1" -screen 0 1280x1024x24 -nolisten tcp -auth "$XAUTHORITY" \
    -displayfd 3 3>"$pool_dir/$1.ready" 2>"$pool_dir/$1.log" &
  local pid=$!
  # The server writes its number to the ready file once it listens.
  while [ ! -s "$pool_dir/$1.ready" ]; do
    kill -0 $pid 2>/dev/null || return 1
    sleep 0.05
  done
  pids+=("$pid")
}

base=${QVN_DISPLAY_BASE:-200}
pool=()
for ((n = base; ${#pool[@]} < count && n < base + 400; n++)); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ] && start $n; then
    pool+=("$n")
  fi
done
if [ ${#pool[@]} -eq 0 ]; then
  echo "no virtual display could be started" >&2
  exit 1
fi
export QVN_DISPLAYS="${pool[*]}" QVN_DISPLAY_LOCKS="$pool_dir"
echo "Window tests on displays: $QVN_DISPLAYS"
"$@"
