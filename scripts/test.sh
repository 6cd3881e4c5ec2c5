#!/usr/bin/env bash
# Installs what is missing, builds Velmora and its tests in build/ and the web
# edition in build-web/, and runs every test: the window tests start their
# own X server, the web tests their own browsers. build/ is configured as
# scripts/run.sh configures it (scripts/lib/configure-build.sh): the program
# with the hardening of its package, so that the suite tests what is
# shipped. Both builds compile through the compiler cache
# (scripts/lib/compiler-cache.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/lib/install-deps.sh build test package orca gnome-kde web-test web-servers
source scripts/lib/compiler-cache.sh
scripts/build-web.sh
scripts/lib/configure-build.sh
cmake --build build -j2
ctest --test-dir build --output-on-failure -j2
