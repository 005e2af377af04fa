#!/usr/bin/env bash
# Installs what is missing, builds one preset (default, asan, tsan or windows-cross) and runs its
# tests.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
bash scripts/install-test-deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset"
