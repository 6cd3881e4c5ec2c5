#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ and runs the test suite there, the window tests included (the
# few left out are named below). Any report fails the run.
# Usage: ci/40-sanitizers.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-asan"

"$root/scripts/lib/install-deps.sh" build test package orca locales
source "$root/scripts/lib/compiler-cache.sh"
# In Estonian, whose collation differs from the C locale's: CI's stages
# each run in a language of their own (docs/ci.md).
export LANG=et_EE.UTF-8 LANGUAGE=et LC_ALL=
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_EXE_LINKER_FLAGS="$sanitize" \
  -DVELMORA_BUILD_BENCHMARKS=OFF >/dev/null
nice cmake --build "$build" -j2

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
# All but the check that the Debian package's program holds no build path:
# an instrumented program carries its source paths for the sanitizers' reports;
# and the slow-machine tests, which preload a library into the program, where
# the sanitizers' runtime must come first.
# Nor the tests that give the same on every build, which the test command
# runs: those of the tree itself, the web edition's, and those under GNOME's
# and KDE's window managers.
nice ctest --output-on-failure -j2 -E '^packaging_deb$|_slow$' -LE '^(tree|web|gnome-kde)$'
