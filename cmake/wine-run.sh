#!/usr/bin/env bash
# wine-run.sh PREFIX PROGRAM [ARGUMENTS...]
# Runs a Windows program under Wine in the prefix folder PREFIX, which is made on first use.
set -euo pipefail

export WINEPREFIX="$1"
shift
export WINEDEBUG=-all
# No Mono or Gecko: the prefix is for console programs, and making it must not try to download.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine_dir=/usr/lib/wine

mkdir -p "$WINEPREFIX"
# A Wine server that ended with each program would make every start cost seconds, so it stays
# up a few seconds after the last one; starting it while it runs does nothing. A new server
# boots Wine's own services with the first program, and they would hold that program's output
# open (and CTest waiting) until the server ends, so they boot here, detached. Parallel runs take
# turns, so the prefix is made once.
(
    flock 9
    if "$wine_dir/wineserver" -p5 9>&- 2>/dev/null; then
        "$wine_dir/wine64" wineboot </dev/null >/dev/null 2>&1 9>&-
    fi
) 9>"$WINEPREFIX.lock"

exec "$wine_dir/wine64" "$@"
