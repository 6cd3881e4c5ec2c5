#!/usr/bin/env bash
# Builds the program with the portable extended arithmetic in place of the
# x87 hardware (VELMORA_SOFTWARE_EXTENDED=ON) in build-soft/ and runs the whole
# test suite there, but for the tests under GNOME's and KDE's window managers.
# Usage: ci/30-software-extended.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-soft"

"$root/scripts/lib/install-deps.sh" build test orca
cmake -S "$root" -B "$build" -DVELMORA_SOFTWARE_EXTENDED=ON -DVELMORA_BUILD_BENCHMARKS=OFF >/dev/null
nice cmake --build "$build" -j2
cd "$build"
nice ctest --output-on-failure -LE gnome-kde
