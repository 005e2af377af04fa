#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Vornix need.
# Skips the package index update and the install when everything is already there.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-translations-l10n libboost-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-wqy-zenhei
    xvfb xauth xdotool
    libpsl-dev publicsuffix
    clang libclang-rt-14-dev
)
# Packaging: icons rendered from their drawing, the Debian package and the checks of it.
packages+=(
    librsvg2-bin dpkg-dev file
    desktop-file-utils appstream lintian
)

# The keyword library's collation keys come from ICU, as QCollator's order does.
packages+=(libicu-dev)
# The library window's index chart. Debian's qt6-charts-dev needs the OpenGL development files
# without depending on them.
packages+=(qt6-charts-dev libqt6opengl6-dev)

# The windows-cross preset: page access built for Windows and tested under Wine. GoogleTest is
# built from the sources that libgtest-dev ships, Asio comes from libboost-dev.
packages+=(
    g++-mingw-w64-x86-64-posix wine64 googletest
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
