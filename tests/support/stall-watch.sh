#!/bin/bash
# Runs a test program and, should it still run after the given number of
# seconds, writes the stacks of all its threads to the error output and
# ends it. A program stuck without returning to its event loop shows no
# more output, and the test's own time limit would end it with nothing to
# say where it stood.
# Usage: stall-watch.sh SECONDS PROGRAM [ARGUMENTS...]
set -u
limit=${1:?seconds}; shift
"$@" &
program=$!
(
  for ((waited = 0; waited < limit; ++waited)); do
    sleep 1
    kill -0 "$program" 2>/dev/null || exit 0
  done
  echo "stall-watch: $1 still runs after ${limit} s; the stacks of its threads:" >&2
  if command -v gdb >/dev/null; then
    gdb -p "$program" -batch -nx -ex "set pagination off" -ex "thread apply all bt" </dev/null >&2 2>&1
  else
    echo "stall-watch: no gdb to read them" >&2
  fi
  kill -KILL "$program" 2>/dev/null
) &
watcher=$!
wait "$program"
status=$?
kill "$watcher" 2>/dev/null
wait "$watcher" 2>/dev/null
exit "$status"
