#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the program on the demo content.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
bash scripts/build.sh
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
  echo "No display: starting the program on a virtual X display (xvfb-run)."
  exec xvfb-run -a "$APP" "$@"
fi
exec "$APP" "$@"
