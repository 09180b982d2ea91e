#!/usr/bin/env bash
# Launcher of the window tests: runs the test on a display of its own. ./test
# starts a pool of virtual displays (QVN_DISPLAYS, their lock files in
# QVN_DISPLAY_LOCKS); the test takes the first free one and holds its lock
# while it runs, so that no two tests share a screen, a focus or a clipboard.
# Without a pool the test runs on $DISPLAY as it stands (xvfb-run ctest ...).
if [ -z "${QVN_DISPLAYS:-}" ]; then
  exec "$@"
fi
run_on() {
  export DISPLAY=":$1"
  # The test and what it starts must not inherit the lock: it ends with this script.
  "${@:2}" 9>&-
  exit $?
}
for display in $QVN_DISPLAYS; do
  exec 9>"$QVN_DISPLAY_LOCKS/$display.lock"
  if flock -n 9; then
    run_on "$display" "$@"
  fi
  exec 9>&-
done
# More tests than displays: wait for one of them to come free.
read -ra pool <<< "$QVN_DISPLAYS"
display=${pool[$(($$ % ${#pool[@]}))]}
exec 9>"$QVN_DISPLAY_LOCKS/$display.lock"
flock 9
run_on "$display" "$@"
