#!/usr/bin/env bash
# Fuzzes the calculation from three texts to the result text with libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer, for SECONDS (default 60).
# Usage: ci/50-fuzz.sh [SECONDS]      e.g. ci/50-fuzz.sh 3600 for an hour
# New inputs collect in build-fuzz/corpus; a crash, a hang or a broken
# result stops the run and leaves its input in build-fuzz/artifacts/.
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"

"$root/scripts/lib/install-deps.sh" build test fuzz
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DVELMORA_FUZZER=ON -DVELMORA_BUILD_BENCHMARKS=OFF >/dev/null
nice cmake --build "$build" --target velmora_fuzz -j2

mkdir -p "$build/corpus" "$build/artifacts"
# The first folder takes the new inputs; the committed seeds stay as they are.
nice "$build/velmora_fuzz" "$build/corpus" "$root/tests/fuzz/corpus" \
  -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=4096 \
  -dict="$root/tests/fuzz/resistance.dict" -artifact_prefix="$build/artifacts/" \
  -print_final_stats=1
