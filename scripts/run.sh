#!/usr/bin/env bash
# Installs what is missing, builds Velmora in build/ and starts it. build/ is
# configured as scripts/test.sh configures it (scripts/lib/configure-build.sh),
# tests included, so that either command may run first; only the program is
# built here, and `cmake --build build` builds the rest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/lib/install-deps.sh build
scripts/lib/configure-build.sh
cmake --build build --target velmora -j2
exec build/velmora
