#!/bin/bash
# Runs a command on a virtual X display of its own (1280 x 1024, 24 bits,
# unless KEL_SCREEN_SIZE gives another size as WIDTHxHEIGHT), open only to
# clients holding its cookie, and ends the display afterwards.
# Tests run in parallel, each on its own display. "xvfb-run -a" chooses the
# number by looking for lock files before its server starts, so launches at
# the same moment race for the same numbers; it tries again after a lost
# race, but after ten it runs the command anyway, with no display of its own.
# Here the server takes the first free number itself (-displayfd) and says
# which.
# Usage: [KEL_SCREEN_SIZE=WIDTHxHEIGHT] with-display.sh COMMAND [ARGUMENTS...]
set -u
if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGUMENTS...]" >&2
  exit 2
fi
size=${KEL_SCREEN_SIZE:-1280x1024}
if ! [[ $size =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]]; then
  echo "with-display: KEL_SCREEN_SIZE is \"$size\", not WIDTHxHEIGHT (such as 1024x600)" >&2
  exit 2
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/kel-display.XXXXXX") || exit 125
server=""
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

cookie=$(mcookie)
: >"$work/auth"
# The server accepts every cookie of its file, whichever display an entry
# names; a client looks up the entry of its own display, added below once the
# number is known.
xauth -q -f "$work/auth" add :65535 MIT-MAGIC-COOKIE-1 "$cookie"
# Without auto-repeat (-r): the tests' keys are pressed and released by
# xdotool, and a loaded machine may pause it between the two for longer than
# the server's repeat delay, which would type the letter again and again.
Xvfb -displayfd 3 -auth "$work/auth" -nolisten tcp -r -screen 0 "${size}x24" \
  3>"$work/display" 2>"$work/server.log" &
server=$!
# The number is written once the server accepts connections.
for ((tries = 0; tries < 300; ++tries)); do
  [ -s "$work/display" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
number=$(tr -d '[:space:]' <"$work/display")
if [ -z "$number" ]; then
  echo "with-display: the virtual X server did not start:" >&2
  cat "$work/server.log" >&2
  exit 125
fi
xauth -q -f "$work/auth" add ":$number" MIT-MAGIC-COOKIE-1 "$cookie"
export DISPLAY=":$number" XAUTHORITY="$work/auth"
"$@"
exit $?
