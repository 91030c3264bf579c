#!/usr/bin/env bash
# Starts the program. Without a display it runs under a private virtual display, waits for
# the page to show the units, saves a screenshot of the window, says where, and closes it.
#
#   tools/run-program.sh <build folder>
set -euo pipefail

build=${1:?usage: run-program.sh <build folder>}
program="$build/fenwir-tessaro"
[ -x "$program" ] || { echo "run-program.sh: no program at $program" >&2; exit 1; }

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
fi

screenshot="$(cd "$build" && pwd)/screenshot.png"
# Time for the page and a first inventory of the demonstration units (about 2 s) to show.
settle=${TESSARO_RUN_SETTLE_SECONDS:-8}

export TESSARO_RUN_PROGRAM="$program" TESSARO_RUN_SCREENSHOT="$screenshot" TESSARO_RUN_SETTLE="$settle"
echo "No display: running $program under a virtual display for ${settle} s" >&2
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -u
  "$TESSARO_RUN_PROGRAM" &
  pid=$!
  window=""
  for _ in $(seq 1 100); do
    window=$(xwininfo -root -tree 2>/dev/null | awk "/\"Fenwir Tessaro\".* 1000x800/ {print \$1; exit}")
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  if [ -z "$window" ]; then
    echo "run-program.sh: the window did not appear" >&2
    kill "$pid" 2>/dev/null; wait "$pid"; exit 1
  fi
  sleep "$TESSARO_RUN_SETTLE"
  import -window root "$TESSARO_RUN_SCREENSHOT"
  kill -TERM "$pid"   # the program closes its window and ends
  wait "$pid"
'
echo "Screenshot of the window: $screenshot"
