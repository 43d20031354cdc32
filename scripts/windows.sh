#!/usr/bin/env bash
# The tool for Windows x64, from a Debian machine: the toolchain's parts
# (scripts/windows-toolchain.sh: Qt, Firebird, GoogleTest, built once into a
# cache), then the window and the command line cross-built with MinGW-w64, a
# folder with everything they need beside them, and the installer
# build-windows/ConversorTelmora-<version>-setup.exe made with NSIS. With
# --test, then the checks under Wine (scripts/windows-test.sh).
#
#   bash scripts/windows.sh [--test]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${TELMORA_JOBS:-2}
testar=0
[ "${1:-}" = "--test" ] && testar=1

inicio=$(date +%s)
prefixos=$(bash scripts/windows-toolchain.sh | tail -1)
IFS=';' read -r qt firebird gtest <<< "$prefixos"
echo "[windows] toolchain ready after $(( $(date +%s) - inicio )) s: $prefixos"

build=$root/build-windows
# The tool, and the suites that run under Wine (CTest runs them through it).
cmake -G Ninja -S . -B "$build/cmake" \
  -DCMAKE_TOOLCHAIN_FILE="$root/packaging/windows/mingw64.cmake" \
  -DCMAKE_FIND_ROOT_PATH="$qt;$firebird;$gtest" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_BUILD_TYPE=Release -DTELMORA_FIGURAS_PNG=ON -DTELMORA_TOOLS=OFF -DTELMORA_TESTS=ON \
  -DCMAKE_CROSSCOMPILING_EMULATOR=wine
cmake --build "$build/cmake" --parallel "$jobs"

# --- the installed folder ------------------------------------------------------
versao=$(sed -nE 's/^project\(telmora_converter VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
pasta=$build/ConversorTelmora
rm -rf "$pasta"
mkdir -p "$pasta"/{platforms,sqldrivers,styles,translations,doc}
cp "$build/cmake/src/ConversorTelmora.exe" "$build/cmake/src/telmora-converter.exe" "$pasta/"
for m in Core Gui Widgets Sql; do cp "$qt/bin/Qt6$m.dll" "$pasta/"; done
cp "$qt/plugins/platforms/qwindows.dll" "$qt/plugins/platforms/qoffscreen.dll" "$pasta/platforms/"
cp "$qt/plugins/sqldrivers/qsqlodbc.dll" "$pasta/sqldrivers/"
cp "$qt"/plugins/styles/*.dll "$pasta/styles/" 2>/dev/null || true
# No qt.conf: Qt finds its plugins in the program's folder, and the window
# its translations there too.
# Qt's own words (buttons of its boxes) in Portuguese; the .qm files are the
# same on every system.
cp /usr/share/qt6/translations/qtbase_pt_BR.qm "$pasta/translations/"
# The MinGW runtime the programs and Qt link.
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
for dll in libstdc++-6.dll libgcc_s_seh-1.dll; do cp "$runtime/$dll" "$pasta/"; done
cp "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)" "$pasta/"
# Firebird: the client beside the programs, the embedded engine in its
# plugins folder, its character sets in intl, ICU beside the client.
cp "$firebird"/*.dll "$firebird/firebird.conf" "$firebird/firebird.msg" "$pasta/"
for f in plugins.conf fbintl.conf; do
  [ -e "$firebird/$f" ] && cp "$firebird/$f" "$pasta/"
done
for d in plugins intl; do
  [ -d "$firebird/$d" ] && cp -r "$firebird/$d" "$pasta/"
done
# The operator's manual and its pictures.
cp docs/manual-operador.md docs/operator-guide.md docs/command-line.md "$pasta/doc/"
cp docs/janela-*.png "$pasta/doc/"
cp "${TELMORA_WINDOWS_CACHE:-$HOME/.cache/telmora-windows}/VERSIONS.txt" "$pasta/VERSIONS.txt"

# --- the installer -------------------------------------------------------------
# Every file the folder holds, for the uninstaller to remove by name (and
# nothing else the operator may have put in the folder).
(
  cd "$pasta"
  find . -type f | LC_ALL=C sort | sed -E 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|'
  find . -mindepth 1 -type d | LC_ALL=C sort -r | sed -E 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|'
) > "$build/arquivos-desinstalar.nsh"
saida=$build/ConversorTelmora-$versao-setup.exe
makensis -V2 -DVERSAO="$versao" -DPASTA="$pasta" -DSAIDA="$saida" -DDESINSTALAR="$build/arquivos-desinstalar.nsh" \
  packaging/windows/instalador.nsi
echo "[windows] installer: $saida ($(du -h "$saida" | cut -f1)), $(( $(date +%s) - inicio )) s in all"

if [ "$testar" = 1 ]; then
  bash scripts/windows-test.sh "$build"
fi
