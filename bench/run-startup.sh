#!/usr/bin/env bash
# Start-up cost of the program against an empty frame of the same style and
# size: time from process start to the mapped window, and peak resident
# memory, alternating the two under a private Xvfb. Prints the medians and
# the ratios. Usage: bench/run-startup.sh [RUNS]   (default 15 each)
set -euo pipefail
runs=${1:-15}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

"$root/scripts/lib/install-deps.sh" build test
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" >/dev/null
nice cmake --build "$build" --target velmora velmora_empty_frame velmora_startup_probe -j2 >/dev/null

[ -n "${VELMORA_XVFB:-}" ] || exec "$root/tests/session/with-xvfb.sh" "$root/bench/run-startup.sh" "$@"

# Each run lasts 300 ms beyond the map, so that the first drawing counts
# towards the memory.
probe() { "$build/velmora_startup_probe" 300 "$1"; }
probe "$build/velmora" >/dev/null  # warm the file cache
probe "$build/velmora_empty_frame" >/dev/null

: >"$build/startup-velmora.txt"
: >"$build/startup-empty.txt"
for ((i = 0; i < runs; i++)); do
  probe "$build/velmora" >>"$build/startup-velmora.txt"
  probe "$build/velmora_empty_frame" >>"$build/startup-empty.txt"
done

median() {  # column $2 of file $1
  sort -g -k"$2","$2" "$1" | awk -v c="$2" '{v[NR] = $c} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
time_program=$(median "$build/startup-velmora.txt" 1)
time_empty=$(median "$build/startup-empty.txt" 1)
rss_program=$(median "$build/startup-velmora.txt" 2)
rss_empty=$(median "$build/startup-empty.txt" 2)
echo "runs each:             $runs"
echo "time to mapped window: velmora $time_program ms, empty frame $time_empty ms, ratio $(awk -v a="$time_program" -v b="$time_empty" 'BEGIN {printf "%.3f", a / b}')"
echo "peak resident memory:  velmora $rss_program KiB, empty frame $rss_empty KiB, ratio $(awk -v a="$rss_program" -v b="$rss_empty" 'BEGIN {printf "%.3f", a / b}')"
