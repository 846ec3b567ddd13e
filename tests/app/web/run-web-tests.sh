#!/bin/bash
# Runs the web-view tests in one process on a virtual X display. The web
# engine refuses to start as root with its sandbox, so the launcher (never the
# program) turns the sandbox off; HOME is a fresh folder removed afterwards.
# A run still going well past its usual minute or two is stuck: its stacks
# are written out before the test's own limit (300 s) would end it silently.
set -u
binary=${1:?test binary}; shift
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home"
export QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox"
unset QT_QPA_PLATFORM
support="$(dirname "$0")/../../support"
bash "$support/with-display.sh" bash "$support/stall-watch.sh" 240 "$binary" "$@"
