#!/usr/bin/env bash
# Installs what is missing, builds Velmora and its tests in build/ and runs
# every test; the window tests start their own X server.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build test package orca
cmake -S . -B build -DVELMORA_BUILD_TESTS=ON
cmake --build build -j2
ctest --test-dir build --output-on-failure -j2
