#!/usr/bin/env bash
# Compiles every source file of src/ for Windows with the MinGW cross compiler,
# syntax only: the Windows branches of the platform layer (and any
# operating-system call that slipped in elsewhere) must at least compile. Qt's
# and Firebird's headers are this machine's (they are the same on Windows); no
# Windows library is needed, nothing is linked. Not part of the test suite: it
# needs the MinGW compiler, which this script installs.
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1; then
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends g++-mingw-w64-x86-64-posix
fi

qt=$(pkg-config --variable=includedir Qt6Core)
# Firebird's headers alone, without the rest of this system's include folder.
firebird=$(mktemp -d)
trap 'rm -rf "$firebird"' EXIT
for h in $(dpkg -L firebird-dev | grep -E '/include/((ibase|iberror|ib_util)\.h|firebird)$'); do
  ln -s "$h" "$firebird/"
done

failed=0
while IFS= read -r file; do
  if ! x86_64-w64-mingw32-g++-posix -std=c++20 -fsyntax-only -Wno-attributes -DUNICODE \
       -I"$qt" -I"$qt/QtCore" -I"$qt/QtGui" -I"$qt/QtWidgets" -I"$qt/QtSql" -I"$qt/QtSvg" \
       -I"$firebird" -Isrc "$file"; then
    echo "does not compile for Windows: $file" >&2
    failed=1
  fi
done < <(find src -name '*.cpp' | sort)
[ "$failed" = 0 ] && echo "Every file of src/ compiles for Windows."
exit "$failed"
