#!/usr/bin/env bash
# The web edition's benchmark in Chromium (bench/web/bench.js): the bytes of
# a first and a second visit, the time to a page ready to compute against
# the page without the calculation (RUNS alternating runs of each, default
# 21), one calculation in the page against the native portable path, and a
# press's time against its texts' length. Builds what it measures first.
# Usage: bench/web/run.sh [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build"

"$root/scripts/lib/install-deps.sh" build test web-test
"$root/scripts/build-web.sh" >/dev/null
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" >/dev/null
nice cmake --build "$build" --target velmora_bench -j2 >/dev/null
"$root/tests/web/setup.sh" "$root/build-web/site" >/dev/null
exec "$root/tests/session/with-session.sh" node "$root/bench/web/bench.js" \
     "$root/build-web/site" "$root/build-web/bench-nocalc" "$root/build-web/velmora.wasm" \
     "$build/velmora_bench" "$@"
