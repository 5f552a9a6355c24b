#!/usr/bin/env bash
# Runs a test on a virtual X display of its own: run_under_xvfb.sh FIRST_DISPLAY
# COMMAND... (xvfb-run takes the first free display from FIRST_DISPLAY on, so
# tests started side by side look in different ranges). Exits 77, which the
# test counts as skipped, where Xvfb is not installed.
set -euo pipefail
if ! command -v xvfb-run >/dev/null || ! command -v Xvfb >/dev/null; then
  echo "run_under_xvfb: xvfb-run and Xvfb are not installed; skipped" >&2
  exit 77
fi
first=$1
shift
unset WAYLAND_DISPLAY
exec xvfb-run -a -n "$first" -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb "$@"
