#!/usr/bin/env bash
# Makes a zip that is the same bytes wherever and whenever it is made: the
# files in the order given, under their own names (in FOLDER, with
# --folder, which may come again among the files for those after it; a
# directory given as a FILE stands for its files, in the order of their
# names), each dated SOURCE_DATE_EPOCH (or the last commit of SOURCE-DIR),
# with one mode and no extra fields (no owners, no further time stamps).
# Usage: make-zip.sh [--folder FOLDER] SOURCE-DIR OUT.zip FILE... [--folder FOLDER FILE...]...
set -euo pipefail
folder=.
if [ "${1:-}" = --folder ]; then
  folder=$2
  shift 2
fi
src=$1
out=$(realpath -m "$2")
shift 2
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$src" log -1 --format=%ct)}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
names=()
place() {  # FILE: into the stage as FOLDER/NAME, with the zip's mode and date
  local name=$folder/$(basename "$1")
  name=${name#./}
  mkdir -p "$stage/$folder"
  cp "$1" "$stage/$name"
  chmod 644 "$stage/$name"
  touch -d "@$epoch" "$stage/$name"
  names+=("$name")
}
while [ $# -gt 0 ]; do
  if [ "$1" = --folder ]; then
    folder=$2
    shift
  elif [ -d "$1" ]; then
    mapfile -t inside < <(find "$1" -maxdepth 1 -type f | LC_ALL=C sort)
    for f in "${inside[@]}"; do place "$f"; done
  else
    place "$1"
  fi
  shift
done
# zip stores local times: in UTC, the time zone does not matter either; and
# it takes further options from ZIPOPT or ZIP (-l would change line ends).
(cd "$stage" && env -u ZIPOPT -u ZIP TZ=UTC0 zip -X -D -q -9 archive.zip "${names[@]}")
mv "$stage/archive.zip" "$out"
