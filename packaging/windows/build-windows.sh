#!/usr/bin/env bash
# Builds the Windows program, build-windows/Velmora.exe, on this Linux machine,
# from scratch if need be: installs the Debian packages of the Windows build
# (group "windows" of scripts/lib/debian-packages.sh), builds wxWidgets 3.2 for MSW
# from Debian's source package as static libraries (cached in
# ~/.cache/velmora/wx-msw, so only the first run takes long), then configures
# and builds with the MinGW-w64 toolchain file cmake/mingw-w64-x86_64.cmake.
# The result is one statically linked executable that needs no DLL beside it.
# Usage: packaging/windows/build-windows.sh [BUILD-DIRECTORY]   (default build-windows)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-windows}

"$root/scripts/lib/install-deps.sh" windows
wx_prefix=$("$root/packaging/windows/build-wx-msw.sh" | tail -1)

cmake -S "$root" -B "$build" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DVELMORA_WX_MSW_PREFIX="$wx_prefix" \
  -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"${VELMORA_JOBS:-$(nproc)}"
echo "built: $build/Velmora.exe ($(stat -c %s "$build/Velmora.exe") bytes)"
