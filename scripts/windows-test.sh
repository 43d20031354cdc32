#!/usr/bin/env bash
# The checks of the Windows build under Wine, after scripts/windows.sh made it:
# the command line converting the sample shop through the embedded engine and
# through a Firebird server, the window drawing on both platforms, the
# installer and uninstaller (tests/test_windows.cpp, run by the Linux build's
# CTest), then the GoogleTest suites cross-built for Windows that need no
# server of the tests' own.
#
#   bash scripts/windows-test.sh [build-windows]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-$root/build-windows}
linux=${TELMORA_LINUX_BUILD:-$root/build}
[ -x "$linux/tests/test_windows" ] || { echo "build the Linux suite first (scripts/test.sh)" >&2; exit 1; }

export WINEPREFIX=${TELMORA_WINE_PREFIX:-${TELMORA_WINDOWS_CACHE:-$HOME/.cache/telmora-windows}/wine}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="   # no Mono or Gecko installer prompts
# A prefix of its own, made once; a wineserver kept alive for the whole run
# (a cold Wine costs seconds per program), its services' output kept out of
# the pipes CTest reads.
if [ ! -d "$WINEPREFIX/drive_c" ]; then
  wineboot -i > /dev/null 2>&1 < /dev/null
fi
wineserver -p > /dev/null 2>&1 < /dev/null || true  # already running: kept
trap 'wineserver -k > /dev/null 2>&1 || true; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true' EXIT
wine cmd /c exit > /dev/null 2>&1 < /dev/null || true

# An X server for Windows' own platform plugin.
if command -v Xvfb > /dev/null; then
  Xvfb :97 -screen 0 1366x768x24 -nolisten tcp > /dev/null 2>&1 &
  xvfb=$!
  export DISPLAY=:97
fi

export TELMORA_WINDOWS_PASTA=$build/ConversorTelmora
export TELMORA_WINDOWS_INSTALADOR=$(ls "$build"/ConversorTelmora-*-setup.exe | head -1)
export TELMORA_WINDOWS_CAPTURA=$build/janela-windows.png   # docs/janela-windows.png is one of these
export TELMORA_WINDOWS_CAPTURA_X=$build/janela-windows-x.png
inicio=$(date +%s)
(cd "$linux" && ctest -R '^Windows\.' --output-on-failure --timeout 900)
echo "[windows] Wine checks of the installed folder passed in $(( $(date +%s) - inicio )) s"

# The suites cross-built for Windows, each test a Windows program under Wine
# that finds Qt's, Firebird's and MinGW's DLLs in the installed folder.
export WINEPATH="Z:${TELMORA_WINDOWS_PASTA//\//\\}"
inicio=$(date +%s)
(cd "$build/cmake" && ctest --output-on-failure --timeout 300 -j2)
echo "[windows] suites under Wine passed in $(( $(date +%s) - inicio )) s"
