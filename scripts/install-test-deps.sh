#!/usr/bin/env bash
# Installs what the program needs (install-deps.sh) and then what its tests, benchmarks, CI and
# the package checks need besides.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    # The window started in a virtual display and clicked.
    xvfb xauth xdotool
    # The fuzz preset: clang with libFuzzer and the sanitizers' runtimes.
    clang libclang-rt-14-dev
    # Tests that read files with a short script.
    python3
    # The reference that bench/jieba_agreement.py measures the keywords' split against.
    python3-jieba
    # A compiler cache that several work trees share.
    ccache
    # The formatting check of CI.
    clang-format
    # The package checks: menu entry, metadata and the package itself.
    desktop-file-utils appstream lintian
    # The library's tests on a server: a throwaway PostgreSQL 15 per test program (pg_virtualenv).
    postgresql-15 postgresql-common
)

# The windows-cross preset: page access built for Windows and tested under Wine. GoogleTest is
# built from the sources that libgtest-dev ships, Asio comes from libboost-dev.
packages+=(
    g++-mingw-w64-x86-64-posix wine64 googletest
)

bash scripts/apt-install.sh "${packages[@]}"
