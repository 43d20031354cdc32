#!/usr/bin/env bash
# Installs every Debian package the build, the tool and the tests need, and makes
# sure the ODBC drivers the tool talks through are registered. Safe to run again.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev
  # target: Firebird client API and the embedded engine (no server needed)
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
  # source: Qt SQL over ODBC, the SQL Server driver and the SQLite driver used by tests
  qt6-base-dev libqt6sql6-odbc libqt6sql6-sqlite unixodbc unixodbc-dev
  tdsodbc libsqliteodbc sqlite3
  # window: Qt Widgets, SVG pictures, offscreen rendering for tests and screenshots
  libqt6svg6-dev qt6-svg-dev libgl-dev fonts-dejavu-core fonts-dejavu-extra
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Debian registers both drivers when their packages are installed; register them
# ourselves when a minimal system skipped that step.
register_driver() {
  local name=$1 lib=$2
  if ! odbcinst -q -d -n "$name" >/dev/null 2>&1; then
    local path
    path=$(find /usr/lib -name "$lib" 2>/dev/null | head -n 1)
    if [ -n "$path" ]; then
      printf '[%s]\nDescription=%s\nDriver=%s\nSetup=%s\n' "$name" "$name" "$path" "$path" \
        | $SUDO odbcinst -i -d -r >/dev/null
    fi
  fi
}
register_driver SQLite3 libsqlite3odbc.so
register_driver FreeTDS libtdsodbc.so
