#!/usr/bin/env bash
# The program's code is built with _FORTIFY_SOURCE in effect, which
# hardening-check cannot see in a program that makes no call to check: the
# probe, built as the program is (cmake/VelmoraHardening.cmake), copies its
# argument into an eight-byte buffer. A text that fits is printed; one that
# does not ends the probe with the C library's report.
# Usage: check-fortify.sh [EMULATOR...] PROBE
set -uo pipefail

if ! out=$("$@" 1234567 2>&1) || [ "$out" != 1234567 ]; then
  echo "FAIL: the probe does not print a text that fits: $out"
  exit 1
fi
out=$("$@" 0123456789abcdef 2>&1)
status=$?
if [ "$status" -eq 0 ] || ! grep -q '\*\*\* buffer overflow detected \*\*\*' <<<"$out"; then
  echo "FAIL: a copy past the buffer's end is not stopped (status $status): $out"
  exit 1
fi
echo "PASS: the copy past the buffer's end is stopped: $out"
