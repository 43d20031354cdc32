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

# The Firebird server program, for the tests that go through a running server
# (they start one of their own on a loopback port and stop it). Its package
# would start the machine's service on installation: that start is refused
# while it installs, and the service is left disabled, so nothing keeps
# running or starts at the next boot because of this script.
if ! dpkg-query -W -f='${Status}' firebird3.0-server 2>/dev/null | grep -q "install ok installed"; then
  policy=/usr/sbin/policy-rc.d
  own_policy=0
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$policy" >/dev/null
    $SUDO chmod 755 "$policy"
    own_policy=1
  fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  status=0
  $SUDO apt-get install -y --no-install-recommends firebird3.0-server || status=$?
  [ "$own_policy" = 1 ] && $SUDO rm -f "$policy"
  [ "$status" = 0 ] || exit "$status"
  if command -v systemctl >/dev/null 2>&1; then
    $SUDO systemctl disable firebird3.0.service >/dev/null 2>&1 || true
  fi
  if command -v update-rc.d >/dev/null 2>&1; then
    $SUDO update-rc.d firebird3.0 disable >/dev/null 2>&1 || true
  fi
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
