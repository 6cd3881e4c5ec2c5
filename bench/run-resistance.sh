#!/usr/bin/env bash
# Times the calculation from three texts to the result text on the hardware
# and the software extended-precision path. Extra arguments go to Google
# Benchmark. Usage: bench/run-resistance.sh [--benchmark_repetitions=5 ...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

"$root/scripts/lib/install-deps.sh" build test
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" >/dev/null
nice cmake --build "$build" --target velmora_bench -j2 >/dev/null
"$build/velmora_bench" "$@"
