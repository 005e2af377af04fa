#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer, ASan + UBSan) and runs every fuzz program for a
# bounded time, default 45 s each, on its checked-in corpus. New inputs go to a scratch folder;
# a finding is saved under build-fuzz/findings/ and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-45}"
bash scripts/install-test-deps.sh
cmake --preset fuzz
cmake --build --preset fuzz
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p build-fuzz/findings
for program in answer cookie crawl metrics reader text url; do
    mkdir -p "$scratch/$program"
    echo "fuzzing $program for ${seconds} s"
    status=0
    build-fuzz/tests/fuzz/fuzz_$program -max_total_time="$seconds" -max_len=8192 -timeout=30 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$program-" \
        "$scratch/$program" "tests/fuzz/corpus/$program" > "$scratch/$program.log" 2>&1 || status=$?
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec)|^Done ' "$scratch/$program.log" || true
    if [ "$status" -ne 0 ]; then
        tail -n 60 "$scratch/$program.log"
        exit "$status"
    fi
done
