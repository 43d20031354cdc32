#!/usr/bin/env bash
# Builds Firebird 3 for Windows x64 with MinGW-w64 from Debian's own source
# packages, and installs it as a Firebird-like kit:
#
#   bash scripts/windows-firebird.sh <work folder> <install prefix>
#
# <work folder> keeps the sources (fetched with apt-get source, extracted with
# dpkg-source -x, which checks them against their .dsc) and the builds; a run
# again skips what is already there. <install prefix> gets fbclient.dll, its
# import library, include/, firebird.conf, firebird.msg and, unless
# TELMORA_FIREBIRD_ENGINE=OFF, the embedded engine (plugins/engine12.dll,
# intl/fbintl.dll, the ICU DLLs), plus VERSIONS.txt: the source packages used,
# with the SHA-256 of their files.
#
# Needs deb-src lines for the machine's Debian release; installs the Debian
# packages it builds with (as root, or through sudo). TELMORA_JOBS sets the
# build's parallel jobs (2 by default).
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 <work folder> <install prefix>" >&2
  exit 2
fi
work=$(realpath -m "$1")
prefix=$(realpath -m "$2")
repo=$(cd "$(dirname "$0")/.." && pwd)
project=$repo/packaging/windows/firebird
jobs=${TELMORA_JOBS:-2}
engine=${TELMORA_FIREBIRD_ENGINE:-ON}

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# --- The machine's tools -----------------------------------------------------
# dpkg-dev: dpkg-source; the native compilers build the host tools and ICU's
# native helper; m4 writes the engine's gen/ids.h; firebird3.0-utils and
# firebird3.0-server-core: the same version's gpre and isql (the preprocessor
# and its metadata database); libfbclient2: firebird.msg.
PACKAGES=(
  dpkg-dev build-essential cmake ninja-build patch xz-utils bzip2 m4
  g++-mingw-w64-x86-64-posix
  firebird3.0-utils firebird3.0-server-core libfbclient2
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

mkdir -p "$work/src" "$work/build" "$prefix"
sources=$work/src
log() { printf '== %s\n' "$*"; }

# --- Sources -------------------------------------------------------------------
# fetch PACKAGE: downloads the source package (once) and extracts it into
# $sources/PACKAGE (again only when its .dsc changed); prints nothing.
declare -A DSC
fetch() {
  local package=$1 uris dsc
  # (asked from an empty folder: apt names only the files it has yet to fetch)
  mkdir -p "$sources/.ask"
  uris=$(cd "$sources/.ask" && apt-get --print-uris source "$package" 2>/dev/null | grep "^'" || true)
  dsc=$(awk '$2 ~ /\.dsc$/ {print $2; exit}' <<<"$uris")
  if [ -z "$dsc" ]; then
    echo "apt knows no source package $package: add a deb-src line for this Debian release" >&2
    exit 1
  fi
  DSC[$package]=$dsc
  local files
  files=$(awk '{print $2}' <<<"$uris")
  local need=0 f
  for f in $files; do [ -s "$sources/$f" ] || need=1; done
  if [ "$need" = 1 ]; then
    log "fetching $package"
    (cd "$sources" && apt-get source --download-only "$package" > "$sources/$package.fetch.log" 2>&1) ||
      { cat "$sources/$package.fetch.log" >&2; exit 1; }
  fi
  local tree=$sources/$package mark
  mark=$(sha256sum "$sources/$dsc" | cut -d' ' -f1)
  if [ -f "$tree/.telmora-dsc" ] && [ "$(cat "$tree/.telmora-dsc")" = "$mark" ]; then
    return
  fi
  log "extracting $dsc"
  rm -rf "$tree" "$tree.new"
  # apt checked the .dsc against the archive's signed index; dpkg-source checks
  # every file against the .dsc (its own signature check needs debian-keyring).
  (cd "$sources" && dpkg-source -x "$dsc" "$tree.new" > "$sources/$package.extract.log" 2>&1) ||
    { cat "$sources/$package.extract.log" >&2; exit 1; }
  echo "$mark" > "$tree.new/.telmora-dsc"
  mv "$tree.new" "$tree"
  # A new source tree: whatever was built from the old one goes.
  case $package in
    firebird3.0) rm -rf "$work/build/firebird" ;;
    icu) rm -rf "$work/build/icu-native" "$work/build/icu-mingw" "$work/icu-windows" ;;
  esac
}

fetch firebird3.0
fetch libtommath
fetch zlib
fetch icu  # its headers are needed by the client too (Unicode support is loaded at run time)
icu_src=$sources/icu/source

# firebird.msg: platform-independent data, from this machine's package of the
# same Firebird version.
fb_version=$(dpkg-parsechangelog -l "$sources/firebird3.0/debian/changelog" -S Version)
msg_version=$(dpkg-query -W -f='${Version}' libfbclient2)
if [ "$msg_version" != "$fb_version" ]; then
  echo "libfbclient2 is $msg_version, the Firebird source $fb_version: firebird.msg would not match" >&2
  exit 1
fi
msg_file=$(dpkg -L libfbclient2 | grep '/firebird\.msg$' | head -n 1)

# --- ICU (for the engine): a native build, then the Windows one ----------------
icu_windows=$work/icu-windows
if [ "$engine" = ON ]; then
  native=$work/build/icu-native
  if [ ! -f "$native/.telmora-built" ]; then
    log "building ICU for this machine (the cross build's helper)"
    rm -rf "$native" && mkdir -p "$native"
    start=$SECONDS
    (cd "$native" &&
      CC=gcc CXX=g++ CFLAGS=-O2 CXXFLAGS=-O2 "$icu_src/runConfigureICU" Linux \
        --disable-tests --disable-samples --disable-extras --disable-layoutex --disable-icuio \
        > configure.log 2>&1 &&
      make -j"$jobs" > make.log 2>&1) || { tail -n 30 "$native"/*.log >&2; exit 1; }
    touch "$native/.telmora-built"
    log "ICU native: $((SECONDS - start)) s"
  fi
  if [ ! -f "$icu_windows/bin/icuuc72.dll" ]; then
    log "building ICU for Windows"
    cross=$work/build/icu-mingw
    rm -rf "$cross" "$icu_windows" && mkdir -p "$cross"
    start=$SECONDS
    # The C++ runtime, libgcc and winpthread linked into each DLL (and not
    # exported from it): the kit needs no MinGW DLL.
    (cd "$cross" &&
      CC=x86_64-w64-mingw32-gcc-posix CXX=x86_64-w64-mingw32-g++-posix CFLAGS=-O2 CXXFLAGS=-O2 \
      LDFLAGS="-static-libgcc -static-libstdc++ -Wl,-Bstatic,--whole-archive -lwinpthread -Wl,--no-whole-archive,-Bdynamic -Wl,--exclude-libs,ALL -s" \
        "$icu_src/runConfigureICU" MinGW --host=x86_64-w64-mingw32 --with-cross-build="$native" \
        --prefix="$icu_windows" --disable-tests --disable-samples --disable-extras \
        --disable-layoutex --disable-icuio --disable-tools > configure.log 2>&1 &&
      make -j"$jobs" > make.log 2>&1 && make install > install.log 2>&1) ||
      { tail -n 30 "$cross"/*.log >&2; exit 1; }
    log "ICU Windows: $((SECONDS - start)) s"
  fi
fi

# --- Firebird ------------------------------------------------------------------
build=$work/build/firebird
log "building Firebird (engine: $engine)"
start=$SECONDS
cmake -G Ninja -S "$project" -B "$build" \
  -DCMAKE_TOOLCHAIN_FILE="$repo/packaging/windows/mingw64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DFIREBIRD_SOURCE_DIR="$sources/firebird3.0" \
  -DTOMMATH_SOURCE_DIR="$sources/libtommath" \
  -DZLIB_SOURCE_DIR="$sources/zlib" \
  -DICU_SOURCE_DIR="$sources/icu" \
  -DICU_WINDOWS_DIR="$icu_windows" \
  -DFIREBIRD_MSG_FILE="$msg_file" \
  -DFIREBIRD_ENGINE="$engine" \
  -DCMAKE_INSTALL_PREFIX="$prefix" > "$work/build/firebird-configure.log"
cmake --build "$build" -j "$jobs" > "$work/build/firebird-build.log" ||
  { grep -E -B2 -A8 'FAILED|error' "$work/build/firebird-build.log" | head -n 60 >&2; exit 1; }
cmake --install "$build" > /dev/null
log "Firebird: $((SECONDS - start)) s"

# --- VERSIONS.txt ----------------------------------------------------------------
{
  echo "Firebird for Windows x64 (MinGW-w64), built from Debian's source packages."
  echo
  for package in firebird3.0 libtommath zlib icu; do
    dsc=${DSC[$package]:-}
    [ -n "$dsc" ] || continue
    version=$(awk '/^Version:/ {print $2; exit}' "$sources/$dsc")
    echo "$package $version"
    for f in "$dsc" $(awk '/^Files:/ {on=1; next} /^[^ ]/ {on=0} on {print $3}' "$sources/$dsc"); do
      echo "  $(sha256sum "$sources/$f" | cut -d' ' -f1)  $f"
    done
  done
  echo "firebird.msg from libfbclient2 $msg_version"
  echo "  $(sha256sum "$msg_file" | cut -d' ' -f1)  firebird.msg"
  echo "patches:"
  for p in "$project"/patches/*.patch; do
    echo "  $(sha256sum "$p" | cut -d' ' -f1)  $(basename "$p")"
  done
} > "$prefix/VERSIONS.txt"
log "installed into $prefix"
