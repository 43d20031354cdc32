#!/usr/bin/env bash
# Builds, once, what the Windows build of the tool links and ships that
# Debian has only as source: Qt (Core, Gui, Widgets, Sql with its ODBC driver,
# the windows and offscreen platforms), Firebird (the client and the embedded
# engine, with ICU) and GoogleTest, all for Windows x64 with MinGW-w64, from
# Debian's own source packages (checked against their .dsc checksums).
#
# Each part goes into a folder of a cache outside the repository named after
# a hash of what builds it (the toolchain file, its options, the Firebird
# script and patches): a change to one rebuilds that part, anything else
# reuses it. Prints, on its last line, the three folders (Qt, Firebird,
# GoogleTest) separated by ";", as CMAKE_PREFIX_PATH takes them.
#
#   bash scripts/windows-toolchain.sh          # installs what it needs with apt-get
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
jobs=${TELMORA_JOBS:-2}

# --- the cross tools and what the builds run on this machine -------------------
PACKAGES=(
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools
  cmake ninja-build pkg-config dpkg-dev m4 perl python3
  qt6-base-dev qt6-base-dev-tools libgtest-dev
  wine wine64 nsis librsvg2-bin xvfb xauth qt6-translations-l10n
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update >&2
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}" >&2
fi

# --- Debian's source packages ---------------------------------------------------
# apt-get source needs the archive's deb-src entries: the same archive the
# machine installs its packages from, for sources too.
if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  src=/etc/apt/sources.list.d/telmora-windows-src.sources
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -e "$f" ] || continue
      # Each stanza of the machine's own archive, as a source one.
      awk 'BEGIN { RS=""; ORS="\n\n" } /Types:[^\n]*deb/ && /Components:[^\n]*main/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f"
    done
    if [ -f /etc/apt/sources.list ]; then
      grep -E '^deb ' /etc/apt/sources.list | sed -E 's/^deb /deb-src /' || true
    fi
  } > /tmp/telmora-src.$$
  if grep -q 'deb-src' /tmp/telmora-src.$$; then
    if grep -q '^deb-src ' /tmp/telmora-src.$$; then src=/etc/apt/sources.list.d/telmora-windows-src.list; fi
    $SUDO install -m 644 /tmp/telmora-src.$$ "$src"
  fi
  rm -f /tmp/telmora-src.$$
  $SUDO apt-get update >&2
fi

base=${TELMORA_WINDOWS_CACHE:-$HOME/.cache/telmora-windows}
cache=$base/src-cache
mkdir -p "$cache/src"
toolchain="$root/packaging/windows/mingw64.cmake"
hash() { sha256sum | cut -c1-16; }

# (Direct2D stays on: without it Qt 6.4's windows platform plugin does not link.)
QT_OPTIONS=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_opengl=OFF -DFEATURE_dbus=OFF -DFEATURE_network=OFF -DFEATURE_vulkan=OFF
  -DFEATURE_tabletevent=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF
  -DFEATURE_sql=ON -DFEATURE_sql_odbc=ON -DFEATURE_sql_sqlite=OFF -DFEATURE_sql_psql=OFF
  -DFEATURE_sql_mysql=OFF -DFEATURE_sql_ibase=OFF -DFEATURE_sql_oci=OFF -DFEATURE_sql_db2=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
)
GTEST_OPTIONS=(-DCMAKE_BUILD_TYPE=Release -Dgtest_disable_pthreads=OFF)
qt=$base/qt-$( (cat "$toolchain"; printf '%s\n' "${QT_OPTIONS[@]}") | hash)
firebird=$base/firebird-$( (cat "$toolchain" scripts/windows-firebird.sh;
                            find packaging/windows/firebird -type f 2>/dev/null | LC_ALL=C sort | xargs -r cat) | hash)
gtest=$base/gtest-$( (cat "$toolchain"; printf '%s\n' "${GTEST_OPTIONS[@]}") | hash)

# Fetches a source package into $cache/src and extracts it there (dpkg-source
# checks every file against the .dsc's checksums and applies Debian's
# patches); prints the extracted folder.
fonte() {
  local pacote=$1
  (
    cd "$cache/src"
    local dsc
    dsc=$(ls "${pacote}"_*.dsc 2>/dev/null | head -1 || true)
    if [ -z "$dsc" ]; then
      apt-get source --download-only "$pacote" >&2
      dsc=$(ls "${pacote}"_*.dsc | head -1)
    fi
    local pasta
    pasta=$(awk '/^Source:/ { s=$2 } /^Version:/ { v=$2 } END { sub(/^[0-9]+:/, "", v); sub(/-[^-]*$/, "", v); print s "-" v }' "$dsc")
    [ -d "$pasta" ] || dpkg-source -x "$dsc" "$pasta" >&2
    echo "$cache/src/$pasta"
  )
}

# A part is there when its folder holds the mark its build leaves last.
stamp() { [ -f "$1/.done" ]; }
done_() { date -u +%FT%TZ > "$1/.done"; }
clock() { echo "[windows] $1 ($(date -u +%T))" >&2; }

# --- Qt -------------------------------------------------------------------------
if ! stamp "$qt"; then
  clock "Qt: building (about half an hour on two processors)"
  qtsrc=$(fonte qt6-base)
  rm -rf "$qt" "$cache/qt-build"
  cmake -G Ninja -S "$qtsrc" -B "$cache/qt-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$qt" "${QT_OPTIONS[@]}" >&2
  cmake --build "$cache/qt-build" --parallel "$jobs" >&2
  cmake --install "$cache/qt-build" >&2
  rm -rf "$cache/qt-build"
  done_ "$qt"
fi

# --- Firebird, with ICU for the embedded engine ------------------------------------
if ! stamp "$firebird"; then
  clock "Firebird: building the client and the embedded engine"
  rm -rf "$firebird"
  bash scripts/windows-firebird.sh "$cache/fb-work" "$firebird" >&2
  done_ "$firebird"
fi

# --- GoogleTest, from the sources Debian ships with libgtest-dev -----------------
if ! stamp "$gtest"; then
  clock "GoogleTest: building"
  rm -rf "$gtest" "$cache/gtest-build"
  cmake -G Ninja -S /usr/src/googletest -B "$cache/gtest-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$gtest" "${GTEST_OPTIONS[@]}" >&2
  cmake --build "$cache/gtest-build" --parallel "$jobs" >&2
  cmake --install "$cache/gtest-build" >&2
  rm -rf "$cache/gtest-build"
  done_ "$gtest"
fi

# What was built from what: each source package and the SHA-256 of its files.
{
  cat "$firebird/VERSIONS.txt" 2>/dev/null || true
  echo "Built for Windows x64 with $(x86_64-w64-mingw32-g++-posix --version | head -1)"
  for dsc in "$cache"/src/*.dsc; do
    [ -e "$dsc" ] || continue
    awk '/^Source:/ { s=$2 } /^Version:/ { v=$2 } END { print s " " v }' "$dsc"
    (cd "$cache/src" && sha256sum "$(basename "$dsc")" $(awk '/^Checksums-Sha256:/ { on=1; next } /^[^ ]/ { on=0 } on { print $3 }' "$dsc"))
  done
  echo "googletest $(dpkg-query -W -f='${Version}' libgtest-dev) (sources of libgtest-dev)"
} > "$base/VERSIONS.txt"

echo "$qt;$firebird;$gtest"
