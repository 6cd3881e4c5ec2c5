#!/usr/bin/env bash
# Checks that a release is reproducible: makes it twice (scripts/release.sh,
# with the options given) from two clones of this checkout's last commit at
# two different paths, one after the other, the second with another umask and
# time zone, and compares the two dist/ folders file by file. On a difference
# diffoscope shows where the files differ; its full reports are kept in
# build-reproducible/.
# Usage: ci/95-reproducible.sh [RELEASE-OPTION...]
# Without options it leaves out what CI's earlier stages have tested and would
# take too long to build twice more: --without-cross --without-wine.
set -euo pipefail
[ $# -gt 0 ] || set -- --without-cross --without-wine
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-reproducible
"$root/scripts/lib/install-deps.sh" release

rm -rf "$out"
mkdir -p "$out"
commit=$(git -C "$root" rev-parse HEAD)
release() {  # CLONE-DIRECTORY: clones the commit there and makes the release
  git clone -q --no-checkout "$root" "$1"
  git -C "$1" checkout -q --detach "$commit"
  local start=$SECONDS
  "$1/scripts/release.sh" "${@:2}" >"$1.log" 2>&1 || { tail -40 "$1.log"; echo "FAIL: release in $1"; return 1; }
  echo "release in $1: $((SECONDS - start)) s"
}
a=$out/a/velmora
b=$out/another/path/for/the/second/build/velmora
mkdir -p "$(dirname "$a")" "$(dirname "$b")"
release "$a" "$@"
(umask 0002 && TZ=Pacific/Kiritimati release "$b" "$@")

fail=0
names=$( (cd "$a/dist" && ls; cd "$b/dist" && ls) | LC_ALL=C sort -u)
for name in $names; do
  if cmp -s "$a/dist/$name" "$b/dist/$name"; then
    echo "same: $name"
  elif [ ! -e "$a/dist/$name" ] || [ ! -e "$b/dist/$name" ]; then
    echo "FAIL: $name is in only one of the two releases"
    fail=1
  else
    echo "FAIL: $name differs; diffoscope:"
    diffoscope --text "$out/$name.diffoscope.txt" "$a/dist/$name" "$b/dist/$name" >/dev/null || true
    head -n 150 "$out/$name.diffoscope.txt"
    echo "(the whole report: $out/$name.diffoscope.txt)"
    fail=1
  fi
done
[ $fail -eq 0 ] && echo "PASS: both releases are the same bytes ($(echo $names))" ||
  echo "FAIL: the releases differ"
exit $fail
