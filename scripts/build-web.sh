#!/usr/bin/env bash
# Installs what is missing and builds the web edition in build-web/ (or in
# BUILD_DIR): the site for any static web server in build-web/site/, with
# index.html at its top, the configurations of nginx and Caddy in
# build-web/servers/, the release's zip of both,
# build-web/velmora-VERSION-web.zip (in a git checkout), and the same site
# without the calculation in build-web/bench-nocalc/, for the benchmark.
# Usage: scripts/build-web.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-web}
scripts/lib/install-deps.sh web
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake -DVELMORA_WEB=ON
cmake --build "$build" -j2
echo "The site: $build/site/"
