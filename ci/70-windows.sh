#!/usr/bin/env bash
# Builds the Windows program and its tests (packaging/windows/build-windows.sh) and runs
# the Windows tests (tests/windows/CMakeLists.txt): under Wine, the
# calculation's suite and the portable extended arithmetic against the x87
# hardware, a smoke test of Velmora.exe in a private Xvfb display at 96 and
# at 144 dpi, and what Windows's screen readers find (the order of the child
# windows, the fields' names and descriptions); and, read from the files,
# the "no DLL beside it" check, the PE header's ASLR and DEP, the resources
# (with icoutils) and the toolkit's libraries, which must hold no clock time
# or path of their build.
# Usage: ci/70-windows.sh [BUILD-DIRECTORY]   (default build-windows)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-windows}

"$root/packaging/windows/build-windows.sh" "$build"
ctest --test-dir "$build" --output-on-failure
