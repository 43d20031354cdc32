#!/usr/bin/env bash
# Checks a Windows Firebird kit under Wine (see ../README.md):
#   (a) client:   fbcheck.exe, through fbclient.dll, makes a database held by a
#                 Linux Firebird server of its own on 127.0.0.1 and writes and
#                 reads back a Windows-1252 row;
#   (b) embedded: the same with a local Z:\ file and no server (needs the
#                 engine stage of the kit);
#   (c) across:   Linux's Firebird opens the file the embedded engine made, and
#                 the embedded engine opens a file Linux's Firebird made, and
#                 one tagged as made by the usual (MSVC) Windows build.
# Usage: run-check.sh <kit prefix> <work folder> [client]   ("client": (a) only)
# Needs: g++-mingw-w64-x86-64-posix, wine64, firebird3.0-server (the server
# program), firebird3.0-utils (isql-fb, fbstat).
set -euo pipefail

kit=$(realpath "$1")
work=$(realpath -m "$2")
only=${3:-all}
here=$(cd "$(dirname "$0")" && pwd)
wine=${WINE:-$(command -v wine64 || echo /usr/lib/wine/wine64)}
export WINEPREFIX=${WINEPREFIX:-$HOME/.cache/telmora/wineprefix-firebird}
export WINEDEBUG=-all

mkdir -p "$work" "$WINEPREFIX"
rm -rf "$work/server" "$work/data"
mkdir -p "$work/bin" "$work/data" "$work/server/lock" "$work/server/intl"

winpath() { printf 'Z:%s' "${1//\//\\}"; }

echo "== building fbcheck.exe against $kit"
x86_64-w64-mingw32-g++-posix -std=c++17 -O2 -Wall -I"$kit/include" -o "$work/bin/fbcheck.exe" \
  "$here/fbcheck.cpp" "$kit/lib/libfbclient.dll.a" -static
# The program finds fbclient.dll (and Firebird its root, the kit) on WINEPATH.
export WINEPATH
WINEPATH=$(winpath "$kit")
run_fbcheck() { "$wine" "$work/bin/fbcheck.exe" "$@" | tr -d '\r'; return "${PIPESTATUS[0]}"; }

# A Linux Firebird server of our own, like the project's tests start: its own
# root (the machine's plugins and messages, the character sets copied), a free
# loopback port, a SYSDBA password in its own user database.
system_root=$(dirname "$(dpkg -L firebird3.0-server-core | grep '/plugins/libEngine12.so$')")
system_root=$(dirname "$system_root")
root=$work/server
cp "$system_root"/intl/* "$root/intl/"
for item in plugins lib UDF firebird.msg; do
  [ -e "$system_root/$item" ] && ln -s "$system_root/$item" "$root/$item"
done
cp "$system_root/plugins.conf" "$root/"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
password=check$RANDOM
cat > "$root/firebird.conf" <<EOF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $root/security3.fdb
EOF
printf 'security.db = %s\n{\n  RemoteAccess = false\n}\n' "$root/security3.fdb" > "$root/databases.conf"
# The Linux programs get the server's root through FIREBIRD; the Windows ones
# under Wine must not (they would take it for their own root).
linux_fb() { FIREBIRD=$root FIREBIRD_LOCK=$root/lock "$@"; }
linux_fb isql-fb -q -b <<EOF
CREATE DATABASE '$root/security3.fdb' USER SYSDBA;
COMMIT;
CREATE USER SYSDBA PASSWORD '$password' USING PLUGIN Srp;
COMMIT;
EOF
# (started directly, not through linux_fb: $! must be the server itself)
FIREBIRD=$root FIREBIRD_LOCK=$root/lock /usr/sbin/firebird > "$root/server.log" 2>&1 &
server=$!
stop_server() {
  kill "$server" 2>/dev/null || return 0
  for _ in $(seq 100); do kill -0 "$server" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
}
trap stop_server EXIT
for _ in $(seq 200); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  kill -0 "$server" 2>/dev/null || { cat "$root/server.log" "$root/firebird.log" 2>/dev/null; exit 1; }
  sleep 0.1
done
echo "== Linux Firebird server on 127.0.0.1/$port (pid $server)"

echo "== (a) client: a database held by the server, through fbclient.dll"
run_fbcheck create "127.0.0.1/$port:$work/data/client.fdb" SYSDBA "$password"
[ "$only" = client ] && exit 0

echo "== (b) embedded: a local file, no server"
# Firebird for Windows writes a new file's name in capitals (Windows' names
# know no case; under Wine, on Linux's file system, they do): named so here.
embedded=$work/data/EMBEDDED.FDB
run_fbcheck create "$(winpath "$embedded")"

echo "== (c) Linux's Firebird opens the file the embedded engine made"
linux_fb fbstat -h "$embedded" | grep -E 'Implementation|ODS version'
result=$(linux_fb isql-fb -q -ch WIN1252 -user SYSDBA "$embedded" <<'EOF' | iconv -f WINDOWS-1252 -t UTF-8
SET LIST ON;
SELECT COUNT(*) AS N, MIN(TXT) AS TXT FROM CHECK_TEXT;
EOF
)
echo "$result"
grep -q 'N *1$' <<<"$result" && grep -q 'Açúcar, pão, café e coração: 5€ — ok' <<<"$result" ||
  { echo "FAIL: Linux's Firebird did not read the row back"; exit 1; }
echo "ok:   Linux's Firebird read the row the embedded engine wrote"

echo "== (c) the embedded engine opens a file Linux's Firebird made"
linux_made=$work/data/LINUX-MADE.FDB
# (from a file: isql's line editor drops the bytes above 127 of its input)
iconv -f UTF-8 -t WINDOWS-1252 "$here/linux-made.sql" | sed "s|@DATABASE@|$linux_made|" > "$work/data/linux-made.sql"
linux_fb isql-fb -q -b -ch WIN1252 -i "$work/data/linux-made.sql"
linux_fb fbstat -h "$linux_made" | grep -E 'Implementation'
# The same file as the usual (MSVC) Windows build tags the files it makes:
# os 0 (Windows), compiler 0 (MSVC) in the header (bytes 61, 62; Firebird 3's
# pages carry no checksum), the layout being the same on both.
usual=$work/data/USUAL-WINDOWS.FDB
cp "$linux_made" "$usual"
printf '\000\000' | dd of="$usual" bs=1 seek=61 conv=notrunc status=none
run_fbcheck open "$(winpath "$linux_made")"

echo "== (c) the embedded engine opens a file tagged as the usual Windows build's"
linux_fb fbstat -h "$usual" | grep -E 'Implementation'
run_fbcheck open "$(winpath "$usual")"
echo "== all checks passed"
