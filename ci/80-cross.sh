#!/usr/bin/env bash
# Builds Velmora for Linux on another processor with Debian's cross compiler
# and the target's multiarch packages, builds and checks the target's Debian
# package, BUILD_DIR/velmora_1.1_ARCH.deb, and runs the test suite under
# qemu-user (the window and process tests included, in a private Xvfb). Left
# out are the tests that give the same on every build, which the test
# command runs natively: those of the tree itself (label tree), the web
# edition's (web), and those under GNOME's and KDE's window managers
# (gnome-kde).
# Installs what is missing first: the host's test tools (X server, AT-SPI,
# Orca), the architecture in dpkg, the target's development packages, the
# cross compiler and qemu-user.
# Usage: ci/80-cross.sh [arm64|i386 [BUILD_DIR]]   (default: both, in build-ARCH)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -eq 0 ]; then
  "$0" arm64 && "$0" i386
  exit
fi
arch=$1
case "$arch" in
  arm64) toolchain=linux-aarch64.cmake ;;
  i386) toolchain=linux-i686.cmake ;;
  *) echo "Usage: ci/80-cross.sh [arm64|i386 [BUILD_DIR]]" >&2; exit 2 ;;
esac
build=$(realpath -m "${2:-$root/build-$arch}")

"$root/scripts/lib/install-deps.sh" test orca cross locales "compiler-$arch" "target:$arch"
source "$root/scripts/lib/compiler-cache.sh"
# In Japanese: CI's stages each run in a language of their own
# (docs/ci.md).
export LANG=ja_JP.UTF-8 LANGUAGE=ja LC_ALL=
"$root/packaging/build-deb.sh" "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain" \
  -DVELMORA_BUILD_TESTS=ON -DVELMORA_BUILD_BENCHMARKS=OFF
nice ctest --test-dir "$build" --output-on-failure -j2 -LE '^(tree|web|gnome-kde)$'
