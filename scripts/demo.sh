#!/usr/bin/env bash
# Offline demo: builds Vornix and the practice site, starts the site on loopback and points the
# program at it, so a whole two-engine run works on a machine without internet. Three keywords in
# ten fail their first answer from one of the sites, as real sites now and then do, so a run ends
# with 重试失败 and the retry recovers what failed; extra arguments go to the practice site and
# win (--fail-first-share 0 for a run without failures).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset program
cmake --build --preset program --target vornix practice-site

coproc SITE { exec ./build-program/practice-site --seed 7 --fail-first-share 0.3 "$@"; }
site_pid=$SITE_PID
trap 'kill "$site_pid" 2>/dev/null || true' EXIT
for _ in 1 2 3; do
    IFS= read -r -t 10 line <&"${SITE[0]}" || { echo "the practice site did not start" >&2; exit 1; }
    case "$line" in
        VORNIX_BAIDU_HOST=*|VORNIX_INDEX_HOST=*|VORNIX_SOGOU_HOST=*) export "$line" ;;
        *) echo "unexpected line from the practice site: $line" >&2; exit 1 ;;
    esac
done
echo "Practice site: $VORNIX_BAIDU_HOST (search), $VORNIX_INDEX_HOST (index), $VORNIX_SOGOU_HOST (hints)"
./build-program/vornix
