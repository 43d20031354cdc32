#!/usr/bin/env bash
# Shows that the MinGW build lays Firebird's on-disk structures out as the
# usual builds do, which is what lets its files carry the usual Windows build's
# implementation tag (patches/05-implementation-tag-msvc.patch): the size and
# every field's offset of each page structure of src/jrd/ods.h, compiled once
# by MinGW (run under Wine) and once by this machine's gcc for Linux x64 (whose
# layout Firebird itself declares the same as MSVC's for x64:
# DbImplementation::ods12_1_gen), must be identical.
# Usage: ods-layout.sh <patched Firebird source tree> <kit prefix> <work folder>
set -euo pipefail

fb=$(realpath "$1")
kit=$(realpath "$2")
work=$(realpath -m "$3")
wine=${WINE:-$(command -v wine64 || echo /usr/lib/wine/wine64)}
export WINEPREFIX=${WINEPREFIX:-$HOME/.cache/telmora/wineprefix-firebird}
export WINEDEBUG=-all
mkdir -p "$work/windows/gen" "$work/linux/gen"

# The probe: sizeof and offsetof for each top-level field of each structure.
python3 - "$fb/src/jrd/ods.h" > "$work/ods-layout.cpp" <<'EOF'
import re, sys
src = open(sys.argv[1]).read()
out = ['#include "firebird.h"', '#include "../jrd/ods.h"', '#include <stdio.h>', '#include <stddef.h>',
       'using namespace Ods;', 'int main() {']
for m in re.finditer(r'^struct (\w+)\n\{(.*?)^\};', src, re.S | re.M):
    name, body = m.group(1), m.group(2)
    out.append(f'printf("{name} %u\\n", (unsigned) sizeof({name}));')
    depth = 0
    for line in body.splitlines():
        code = line.split('//')[0]
        field = re.match(r'^\s+(?:const\s+)?[\w:]+\*?\s+\*?(\w+)(?:\[[^\]]*\])?;', code)
        if depth == 0 and field:
            out.append(f'printf("  {name}.{field.group(1)} %u\\n", (unsigned) offsetof({name}, {field.group(1)}));')
        depth += code.count('{') - code.count('}')
out.append('return 0; }')
print('\n'.join(out))
EOF

# Windows: the source's Windows configuration, as the kit's build uses it.
printf '#include "%s/src/include/gen/autoconfig_msvc.h"\n' "$fb" > "$work/windows/gen/autoconfig.h"
for header in Windows WinSock2 Winsock2 Ws2tcpip; do
  printf '#include <%s.h>\n' "${header,,}" > "$work/windows/$header.h"
done
x86_64-w64-mingw32-g++-posix -std=gnu++03 -w -DWIN32 -DMINGW -I"$work/windows" -I"$kit/include/firebird" \
  -I"$fb/src/include" -I"$fb/src/include/gen" -o "$work/ods-layout.exe" "$work/ods-layout.cpp" -static
"$wine" "$work/ods-layout.exe" | tr -d '\r' > "$work/windows.txt"

# Linux x64: the few settings ods.h depends on.
cat > "$work/linux/gen/autoconfig.h" <<'EOF'
#define LINUX
#define AMD64
#define SIZEOF_VOID_P 8
#define SIZEOF_LONG 8
#define SIZEOF_SIZE_T 8
#define FB_ALIGNMENT 8
#define FB_DOUBLE_ALIGN 8
#define HAVE_STDLIB_H 1
#define HAVE_STRING_H 1
#define HAVE_UNISTD_H 1
#define HAVE_SYS_TYPES_H 1
#define CASE_SENSITIVITY true
#define FB_PREFIX "/usr"
#define FB_SERVICE_NAME "gds_db"
#define FB_SERVICE_PORT 3050
#define FB_IPC_NAME "FIREBIRD"
#define FB_PIPE_NAME "interbas"
#define FB_LOGFILENAME "firebird.log"
#define HAVE_MULTI_THREAD 1
EOF
g++ -std=gnu++03 -w -I"$work/linux" -I"$kit/include/firebird" -I"$fb/src/include" \
  -o "$work/ods-layout" "$work/ods-layout.cpp"
"$work/ods-layout" > "$work/linux.txt"

fields=$(grep -c '^  ' "$work/linux.txt")
structs=$(grep -c -v '^  ' "$work/linux.txt")
if diff "$work/linux.txt" "$work/windows.txt"; then
  echo "ok:   on-disk layout identical: $structs structures, $fields fields (MinGW x64 = gcc Linux x64)"
else
  echo "FAIL: the on-disk layouts differ (above: < Linux, > MinGW)"
  exit 1
fi
