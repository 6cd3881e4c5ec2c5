#!/usr/bin/env bash
# Builds the Debian package of Velmora with Debian's hardening flags
# (cmake/VelmoraHardening.cmake), leaves it in build/ and checks it: the
# installed files (validators, icons), the package's fields and contents, the
# program's hardening, and lintian. Installs what it needs first.
# Usage: packaging/build-deb.sh
#        packaging/build-deb.sh BUILD_DIR CMAKE_OPTION...   (another build, such
#            as a cross build with its toolchain file, whose packages the
#            caller installs: ci/80-cross.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
# The package's archive members (debian-binary, control.tar.gz, data.tar.gz)
# take the mode of the files that cpack writes for them: Debian's, whatever
# the caller's umask.
umask 022
build=build
if [ $# -gt 0 ]; then
  build=$1
  shift
else
  bash scripts/lib/install-deps.sh build test package
fi

nice cmake -S . -B "$build" -C packaging/deb-build-defaults.cmake \
  -DVELMORA_DESKTOP=ON -DVELMORA_HARDENING=ON "$@"
nice cmake --build "$build" -j2
rm -f "$build"/velmora_*.deb
(cd "$build" && nice cpack -G DEB)
deb=$(echo "$build"/velmora_*.deb)

tests/packaging/check-installed.sh "$build" Velmora.xpm
tests/packaging/check-deb.sh --hardened "$deb"
echo "Debian package: $deb"
