#!/usr/bin/env bash
# Builds the Windows program (packaging/windows/build-windows.sh) and its installer
# (the build's target windows_installer, made with NSIS) and checks the
# installer under Wine in a fresh prefix: silent installation, the program,
# its shortcut and uninstall entry, the smoke test of the installed program,
# silent uninstallation (tests/windows/check-installer.sh).
# Usage: ci/90-installer.sh [BUILD-DIRECTORY]   (default build-windows)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-windows}")
# Reads CMake's cache with [A-Z], which Turkish collates without I.
source "$root/scripts/lib/c-locale.sh"

"$root/scripts/lib/install-deps.sh" windows release
"$root/packaging/windows/build-windows.sh" "$build"
cmake --build "$build" --target windows_installer
setting() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version=$(setting CMAKE_PROJECT_VERSION)
"$root/tests/windows/check-installer.sh" "$build/Velmora-$version-win64-setup.exe" \
  "$build/Velmora.exe" "$(setting VELMORA_AUTHOR)" "$version" "$build/screenshots"
