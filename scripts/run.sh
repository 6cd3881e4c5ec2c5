#!/usr/bin/env bash
# Installs what is missing, builds Velmora in build/ and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/lib/install-deps.sh build
cmake -S . -B build -DVELMORA_BUILD_TESTS=OFF
cmake --build build --target velmora -j2
exec build/velmora
