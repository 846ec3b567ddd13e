#!/usr/bin/env bash
# Checks that the engine and the core toolkit stay headless:
#  1. no file under toolkit/ (outside toolkit/views/ and toolkit/qtevents/),
#     engine/ or tests/engine/ includes a widget header;
#  2. the engine test executables, and the core toolkit's, link no widget or
#     GUI library: neither on their link lines (the static libraries' link
#     interface ends up there) nor in what ldd loads.
# Run after a build; fails with the offending files or executables listed.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
status=0

# The class headers Qt's widget module installs (QWidget, QAction,
# QApplication, QMessageBox, ...), found where the module is installed;
# a fixed list when the headers cannot be found.
widget_dir="$(find /usr/include -maxdepth 3 -type d -path '*qt5/QtWidgets' 2>/dev/null | head -n 1 || true)"
if [ -n "$widget_dir" ]; then
  classes="$(ls "$widget_dir" | grep -v '\.h$' | grep '^Q' | paste -sd '|')"
else
  classes="QWidget|QAction|QActionGroup|QApplication|QMessageBox|QDialog|QMainWindow|QMenu|QMenuBar|QToolBar|QPushButton|QLabel|QLineEdit|QTextEdit|QComboBox|QCheckBox|QSlider|QSpinBox|QAbstractButton|QFileDialog|QGraphicsView|QLayout|QVBoxLayout|QHBoxLayout|QGridLayout"
fi
# Lower-case file headers of the module (qwidget.h, ...) count as well.
pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]((QtWidgets|QtWidgets/[^>\"]*)|(${classes})|q(widget|action|application|messagebox|dialog|mainwindow|menu|pushbutton|label|lineedit)[a-z]*\\.h)[>\"]"

offenders="$(grep -rnE --include='*.h' --include='*.cpp' "$pattern" toolkit engine tests/engine 2>/dev/null \
  | grep -vE '^toolkit/(views|qtevents)/' || true)"
if [ -n "$offenders" ]; then
  echo "check-headless: widget headers included where only headless code belongs:"
  echo "$offenders"
  status=1
fi

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  echo "check-headless: no build in $BUILD_DIR; build first" >&2
  exit 1
fi

executables=("$BUILD_DIR"/tests/engine/engine_*_tests "$BUILD_DIR/tests/toolkit_tests")
checked=0
for exe in "${executables[@]}"; do
  [ -x "$exe" ] || continue
  checked=$((checked + 1))
  name="${exe#"$BUILD_DIR"/}"
  # The link line, which names every library the executable links.
  link_line="$(grep -A3 -F "build $name:" "$BUILD_DIR/build.ninja" | grep -m1 'LINK_LIBRARIES' || true)"
  if echo "$link_line" | grep -qE 'Qt5(Widgets|Gui)'; then
    echo "check-headless: $name links a widget or GUI library:"
    echo "$link_line" | grep -oE '[^ ]*Qt5(Widgets|Gui)[^ ]*' | sort -u
    status=1
  fi
  if ldd "$exe" | grep -qE 'libQt5(Widgets|Gui)'; then
    echo "check-headless: $name loads a widget or GUI library:"
    ldd "$exe" | grep -E 'libQt5(Widgets|Gui)'
    status=1
  fi
done
if [ "$checked" -eq 0 ]; then
  echo "check-headless: no engine or toolkit test executables in $BUILD_DIR" >&2
  status=1
fi

if [ "$status" -eq 0 ]; then
  echo "check-headless: engine and core toolkit are headless ($checked executables checked)"
fi
exit "$status"
