#!/usr/bin/env bash
# The main window on a real X display, under Xvfb, driven by real clicks and keys (xdotool):
# enlarged to 1600x1000 it gives the tree and the lists the room, every product of the demo
# shop opens when chosen in its list, a typed price is stored and shown again after a reload,
# and a department dragged with the mouse moves under another. The enlarged window is saved
# in $1 (default build/screenshots) as enlarged_articoli.png.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${MX_BUILD_DIR:-build}
OUT=$(realpath -m "${1:-$BUILD_DIR/screenshots}")
mkdir -p "$OUT"
cmake --build "$BUILD_DIR" --target test_mainwindow >/dev/null
MX_SCREENSHOT_DIR="$OUT" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1200x24" \
  "$BUILD_DIR/bin/test_mainwindow" --gtest_filter='XvfbTest.*'
