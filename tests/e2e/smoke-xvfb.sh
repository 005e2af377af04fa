#!/usr/bin/env bash
# Starts the real program in a virtual X display, checks that its window opens, clicks Exit and
# expects status 0.
set -u
program="$1"
# The window keeps its runs in a library of the test's own.
library_dir=$(mktemp -d)
trap 'rm -rf "$library_dir"' EXIT
export VORNIX_LIBRARY="$library_dir/library.sqlite"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    unset QT_QPA_PLATFORM
    "$1" & pid=$!
    id=""
    for _ in $(seq 1 100); do
        id=$(xdotool search --name "^Vornix 1.0" 2>/dev/null | head -n 1)
        [ -n "$id" ] && break
        sleep 0.1
    done
    if [ -z "$id" ]; then echo "the window did not open"; kill "$pid"; exit 1; fi
    sleep 0.5
    # The Exit button lies at (584, 80) in the window, 65 x 25.
    xdotool mousemove --window "$id" 616 92 click 1
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then echo "the program did not end"; kill -9 "$pid"; exit 1; fi
    wait "$pid"
' _ "$program"
