#!/usr/bin/env bash
# Builds the Debian package, installs it on this machine, runs the command
# line and the window (off screen) from their installed paths, and removes it
# again. Needs root; exits 77 (skipped) otherwise.
#   test_package.sh <build folder>
set -euo pipefail
build=$1
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: installing a package needs root"
  exit 77
fi
if dpkg-query -W -f='${Status}' telmora-converter 2>/dev/null | grep -q "install ok installed"; then
  echo "telmora-converter is already installed here; not touching it"
  exit 1
fi

cd "$build"
rm -f telmora-converter_*.deb
cpack -G DEB > cpack.log
deb=$(ls telmora-converter_*.deb)
dpkg-deb -f "$deb" Depends | grep -q "firebird3.0-server-core"
dpkg-deb -f "$deb" Depends | grep -q "libqt6sql6-odbc"
dpkg-deb -f "$deb" Depends | grep -q "qt6-translations-l10n"
dpkg-deb -f "$deb" Recommends | grep -q "xdg-utils"

remove() { DEBIAN_FRONTEND=noninteractive apt-get remove -y telmora-converter > /dev/null 2>&1 || true; }
trap remove EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "./$deb" > apt.log

test "$(command -v telmora-converter)" = /usr/bin/telmora-converter
telmora-converter --help | grep -q "^Uso: telmora-converter"
grep -qx "Exec=ConversorTelmora" /usr/share/applications/conversor-telmora.desktop
grep -qx "Icon=conversor-telmora" /usr/share/applications/conversor-telmora.desktop
test -s /usr/share/icons/hicolor/scalable/apps/conversor-telmora.svg

# The window starts from its installed path and keeps running.
QT_QPA_PLATFORM=offscreen /usr/bin/ConversorTelmora > window.log 2>&1 &
window=$!
sleep 3
if ! kill -0 "$window" 2>/dev/null; then
  echo "the installed window ended by itself:"
  cat window.log
  exit 1
fi
kill "$window"
wait "$window" 2>/dev/null || true

trap - EXIT
DEBIAN_FRONTEND=noninteractive apt-get remove -y telmora-converter > /dev/null
test ! -e /usr/bin/telmora-converter
test ! -e /usr/bin/ConversorTelmora
test ! -e /usr/share/applications/conversor-telmora.desktop
echo "installed, ran and removed $deb"
