#!/usr/bin/env bash
# Builds the Windows program and its tests (packaging/windows/build-windows.sh) and runs
# the Windows tests: the calculation's suite under Wine, the "no DLL beside
# it" check, the resource checks with icoutils, and a smoke test of
# Velmora.exe under Wine in a private Xvfb display.
# Usage: ci/70-windows.sh [BUILD-DIRECTORY]   (default build-windows)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-windows}

"$root/packaging/windows/build-windows.sh" "$build"
ctest --test-dir "$build" --output-on-failure
