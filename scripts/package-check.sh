#!/usr/bin/env bash
# Builds the Debian package, installs it as a user would (root, as CI is), checks the installed
# program, its menu entry and metadata, opens and closes its window once, and removes the
# package again. The package is built from the program alone (the program preset), without tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-test-deps.sh
cmake --preset program
rm -f build-program/vornix_*.deb
cmake --build --preset program --target package

deb=$(echo build-program/vornix_*.deb)
lintian --fail-on error "$deb"

trap 'apt-get remove -y --purge vornix' EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y "./$deb"

program=$(command -v vornix)
test "$program" = /usr/bin/vornix
expected="vornix $(dpkg-query -W -f='${Version}' vornix)"
actual=$("$program" --version | head -n 1)
if [ "$actual" != "$expected" ]; then
    echo "vornix --version printed '$actual', expected '$expected'"
    exit 1
fi

desktop-file-validate /usr/share/applications/com.example.vornix.desktop
appstreamcli validate --no-net /usr/share/metainfo/com.example.vornix.metainfo.xml
icon=$(sed -n 's/^Icon=//p' /usr/share/applications/com.example.vornix.desktop)
for size in 16x16 24x24 32x32 48x48 64x64 128x128 256x256; do
    test -f "/usr/share/icons/hicolor/$size/apps/$icon.png"
done
test -f "/usr/share/icons/hicolor/scalable/apps/$icon.svg"

bash tests/e2e/smoke-xvfb.sh "$program"
echo "package check passed: $deb"
