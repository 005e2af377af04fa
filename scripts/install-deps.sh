#!/usr/bin/env bash
# Installs the Debian 12 packages that building and running the program need, and nothing for
# its tests: `bash scripts/install-test-deps.sh` adds those.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-translations-l10n libboost-dev
    libpsl-dev publicsuffix
    fonts-wqy-zenhei
    # The icons are rendered from their drawing while building.
    librsvg2-bin
    # The Debian package (`--target package`): its library dependencies are read from the binary.
    dpkg-dev file
    # The keyword library: Qt's SQLite driver and SQLite's headers (the window's reader ends an
    # overtaken read through SQLite), Qt Charts for its trends (Debian's qt6-charts-dev needs the
    # OpenGL development files without depending on them), libxlsxwriter for workbooks.
    libqt6sql6-sqlite libsqlite3-dev qt6-charts-dev libqt6opengl6-dev libxlsxwriter-dev
    # A team's library on a PostgreSQL server: Qt's PostgreSQL driver, and libpq's headers (the
    # window's reader cancels an overtaken read on the server).
    libqt6sql6-psql libpq-dev
    # A run's related-search map is exported as SVG through Qt SVG.
    qt6-svg-dev
    # The keyword library's collation keys come from ICU, as QCollator's order does.
    libicu-dev
)

bash scripts/apt-install.sh "${packages[@]}"
