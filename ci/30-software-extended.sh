#!/usr/bin/env bash
# Builds the program with the portable extended arithmetic in place of the
# x87 hardware (VELMORA_SOFTWARE_EXTENDED=ON) in build-soft/ and runs the test
# suite there, the window tests included. Left out are the tests that give the
# same on every build, which the test command runs: those of the tree itself
# (label tree), the web edition's (web), and those under GNOME's and KDE's
# window managers (gnome-kde), whose window code is the same in this build.
# Usage: ci/30-software-extended.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-soft"

"$root/scripts/lib/install-deps.sh" build test package orca locales
source "$root/scripts/lib/compiler-cache.sh"
# In French, set by LC_ALL: CI's stages each run in a language of their own
# (docs/ci.md).
export LC_ALL=fr_FR.UTF-8 LANGUAGE=
cmake -S "$root" -B "$build" -DVELMORA_SOFTWARE_EXTENDED=ON -DVELMORA_BUILD_BENCHMARKS=OFF >/dev/null
nice cmake --build "$build" -j2
cd "$build"
nice ctest --output-on-failure -j2 -LE '^(tree|web|gnome-kde)$'
