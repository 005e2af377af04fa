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
# Clean at every level lintian has, pedantic and experimental ones too.
lintian --pedantic --display-experimental --fail-on error,warning,info,pedantic,experimental \
    "$deb"

# The fields: the drivers the library needs, the one for a server recommended.
field() { dpkg-deb --field "$deb" "$1"; }
case ", $(field Depends), " in
*", libqt6sql6-sqlite, "*) ;;
*) echo "Depends lacks libqt6sql6-sqlite: $(field Depends)"; exit 1 ;;
esac
if [ "$(field Recommends)" != libqt6sql6-psql ]; then
    echo "Recommends is '$(field Recommends)', expected 'libqt6sql6-psql'"
    exit 1
fi
# The program as Debian hardens its own: relocations read-only and bound at start-up, and
# fortified functions. (Outputs are read whole: grep -q would end a pipe early.)
unpacked=$(mktemp -d)
dpkg-deb --extract "$deb" "$unpacked"
binary=$unpacked/usr/bin/vornix
[[ $(readelf --dynamic "$binary") == *BIND_NOW* ]] || { echo "not bound now: $binary"; exit 1; }
[[ $(readelf --program-headers "$binary") == *GNU_RELRO* ]] || { echo "no relro"; exit 1; }
[[ $(nm --dynamic "$binary") == *_chk@* ]] || { echo "no fortified functions"; exit 1; }
# The manual's synopsis names every mode, its option names minus signs (\-), never hyphens.
synopsis=$(zcat "$unpacked/usr/share/man/man1/vornix.1.gz" | sed -n '/^\.SH SYNOPSIS/,/^\.SH DESC/p')
for mode in batch refresh retry-failed library-copy; do
    line=".B vornix \\-\\-${mode//-/\\-}"
    [[ $'\n'$synopsis$'\n' == *$'\n'"$line"$'\n'* ]] || { echo "no '$line' in the synopsis"; exit 1; }
done
if hyphens=$(grep -E '(^|[^\\a-z])-[a-z]' <<<"$synopsis"); then
    echo "hyphens in the synopsis: $hyphens"
    exit 1
fi
rm -rf "$unpacked"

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
# Exactly one of the desktop menus' main categories, so that menus list the program once.
main=$(sed -n 's/^Categories=//p' /usr/share/applications/com.example.vornix.desktop | tr ';' '\n' |
    grep -cxE 'AudioVideo|Audio|Video|Development|Education|Game|Graphics|Network|Office|Science|Settings|System|Utility')
if [ "$main" != 1 ]; then
    echo "the menu entry has $main main categories, expected 1"
    exit 1
fi
appstreamcli validate --no-net /usr/share/metainfo/com.example.vornix.metainfo.xml
icon=$(sed -n 's/^Icon=//p' /usr/share/applications/com.example.vornix.desktop)
for size in 16x16 24x24 32x32 48x48 64x64 128x128 256x256; do
    test -f "/usr/share/icons/hicolor/$size/apps/$icon.png"
done
test -f "/usr/share/icons/hicolor/scalable/apps/$icon.svg"

bash tests/e2e/smoke-xvfb.sh "$program"
echo "package check passed: $deb"
