#!/usr/bin/env bash
# Velmora.exe must run with no DLL beside it: every DLL it imports is one that
# Windows 10 and 11 ship. Usage: check-static.sh Velmora.exe [objdump]
set -euo pipefail
. "$(dirname "$0")/../../scripts/lib/c-locale.sh"
exe=$1
objdump=${2:-x86_64-w64-mingw32-objdump}

# The system DLLs that the toolkit and the C runtime may import.
system_dlls=" advapi32.dll comctl32.dll comdlg32.dll gdi32.dll gdiplus.dll imm32.dll
  kernel32.dll msimg32.dll msvcrt.dll ole32.dll oleacc.dll oleaut32.dll rpcrt4.dll
  shell32.dll shlwapi.dll user32.dll uxtheme.dll version.dll winmm.dll winspool.drv
  ws2_32.dll dwmapi.dll usp10.dll "

system_dlls=" $(echo $system_dlls) "
imports=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
[ -n "$imports" ] || { echo "FAIL: no import table found in $exe"; exit 1; }
fail=0
for dll in $imports; do
  case "$system_dlls" in
    *" $dll "*) echo "ok: imports $dll (part of Windows)" ;;
    *) echo "FAIL: imports $dll, which is not part of Windows"; fail=1 ;;
  esac
done
[ $fail -eq 0 ] && echo "PASS: $exe needs no DLL beside it ($(stat -c %s "$exe") bytes)"
exit $fail
