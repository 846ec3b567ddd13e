#!/usr/bin/env bash
# Installs what is missing, builds the program (not the tests) and starts it on the demo content.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
bash scripts/build.sh nuvelo
APP="${BUILD_DIR:-build}/app/core/nuvelo"
if [ ! -x "$APP" ]; then
  echo "Built the libraries and their tests; the application entry is not built yet, so there is nothing to start."
  exit 0
fi
# The web engine's sandbox cannot run as root.
if [ "$(id -u)" = 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display: starting the program on a virtual X display (xvfb-run); it quits after a screenshot."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" \
    bash scripts/demo-headless.sh "$APP" "${BUILD_DIR:-build}/demo-screenshot.png" "$@"
fi
exec "$APP" "$@"
