#!/usr/bin/env bash
# Velmora.exe is loaded at a random address anywhere in the 64-bit address
# space (ASLR with high-entropy addresses) and runs with data that cannot be
# executed (DEP): its PE header asks for both, and it carries the base
# relocations without which Windows cannot move it.
# Usage: check-pe-hardening.sh Velmora.exe [objdump]
set -euo pipefail
. "$(dirname "$0")/../../scripts/lib/c-locale.sh"
exe=$1
objdump=${2:-x86_64-w64-mingw32-objdump}

header=$("$objdump" -p "$exe")
characteristics=$(awk '$1 == "DllCharacteristics" { print $2 }' <<<"$header")
[ -n "$characteristics" ] || { echo "FAIL: no DllCharacteristics in the PE header of $exe"; exit 1; }
fail=0
# The flags' bits in DllCharacteristics (IMAGE_DLLCHARACTERISTICS_*).
for flag in HIGH_ENTROPY_VA:0x20 DYNAMIC_BASE:0x40 NX_COMPAT:0x100; do
  name=${flag%%:*} bit=${flag#*:}
  if (( 0x$characteristics & bit )); then
    echo "ok: $name"
  else
    echo "FAIL: DllCharacteristics 0x$characteristics lacks $name"
    fail=1
  fi
done
# The data directory's entry of the base relocations: its address and size.
read -r address size < <(awk '/Base Relocation Directory/ { print $3, $4 }' <<<"$header")
if [ -n "${size:-}" ] && (( 0x$address != 0 && 0x$size != 0 )); then
  echo "ok: base relocations, $((0x$size)) bytes"
else
  echo "FAIL: $exe has no base relocations: Windows cannot load it at another address"
  fail=1
fi
[ $fail -eq 0 ] && echo "PASS: $exe asks for ASLR with high-entropy addresses and DEP"
exit $fail
