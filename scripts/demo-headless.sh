#!/usr/bin/env bash
# Runs the program on a display without anyone watching (started by run.sh
# under xvfb-run): waits for the lab window, lets the first scene run, saves a
# screenshot of the window, then closes the window as a user would, which
# quits the program through its quit action. Exits with the program's status.
#   scripts/demo-headless.sh PROGRAM SCREENSHOT [program arguments]
set -uo pipefail
APP="$1"; SHOT="$2"; shift 2
TITLE="${DEMO_WINDOW_TITLE:-Meadow}"

"$APP" "$@" &
pid=$!
window=""
for _ in $(seq 1 150); do
  window=$(xdotool search --name "$TITLE" 2>/dev/null | head -1)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
if [ -z "$window" ]; then
  echo "The lab window (title \"$TITLE\") did not open." >&2
  kill "$pid" 2>/dev/null
  wait "$pid"
  exit 1
fi
# The first scene resets the model and draws it.
sleep "${DEMO_SETTLE_SECONDS:-3}"
mkdir -p "$(dirname "$SHOT")"
if import -window "$window" "$SHOT"; then
  echo "Screenshot of the lab window: $(realpath "$SHOT")"
else
  echo "Could not take a screenshot of the lab window." >&2
fi
/usr/bin/python3 "$(dirname "$0")/close-window.py" "$window"
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "The program did not quit when its window was closed." >&2
  kill "$pid"
fi
wait "$pid"
