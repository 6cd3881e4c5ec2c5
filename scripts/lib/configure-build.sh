#!/usr/bin/env bash
# Configures build/, the build directory of both README commands, the same
# way whichever of them runs, first or again: with the tests, the
# benchmarks, the desktop files and the package (VELMORA_DESKTOP), and the
# package's hardening, every one of these set here rather than left to a
# default that CMake would keep from the first configure (the desktop files'
# depends on whether ImageMagick was found then). So build/ always holds the
# tests of the code as it is, and `cmake --build build` rebuilds them with
# the program, whichever command made it; scripts/run.sh builds only the
# program there. The group build installs what this configure needs. The
# build compiles through the compiler cache (compiler-cache.sh).
# Usage: scripts/lib/configure-build.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/compiler-cache.sh
cmake -S . -B build -DVELMORA_BUILD_TESTS=ON -DVELMORA_BUILD_BENCHMARKS=ON \
  -DVELMORA_DESKTOP=ON -DVELMORA_HARDENING=ON
