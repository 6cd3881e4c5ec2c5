#!/usr/bin/env bash
# Checks that the toolkit's static libraries in a prefix made by
# packaging/windows/build-wx-msw.sh hold nothing of the machine, the time or
# the place of their build, so that any builder's libraries are the same
# bytes:
# - every date and time compiled in (__DATE__ and __TIME__, as
#   "Feb 24 2023" and "00:23:10", in single-byte or UTF-16 strings) is the
#   date of the toolkit's source, the last entry of the changelog of the
#   source package kept beside the prefix, in UTC;
# - no string holds the absolute path of the cache, of the builder's home or
#   of a temporary directory;
# - every member of the archives is dated 1970-01-01, owned by 0/0, mode 644.
# Usage: check-toolkit.sh PREFIX
set -euo pipefail
. "$(dirname "$0")/../../scripts/lib/say-failure.sh"
. "$(dirname "$0")/../../scripts/lib/c-locale.sh"
prefix=$(realpath "$1")
host=x86_64-w64-mingw32
fail=0
pass() { echo "ok: $*"; }
failed() { echo "FAIL: $*"; fail=1; }

# The prefix is <cache>/wx-msw/<version>-<key>, the source <cache>/wx-msw/src-<version>.
cache=$(dirname "$prefix")
name=$(basename "$prefix")
changelog=$cache/src-${name%-*}/src/debian/changelog
epoch=$(dpkg-parsechangelog -l "$changelog" -STimestamp)
source_date=$(LC_ALL=C TZ=UTC date -d "@$epoch" '+%b %e %Y')
source_time=$(LC_ALL=C TZ=UTC date -d "@$epoch" '+%T')
echo "the source's date: $source_date $source_time (${changelog#"$cache"/})"

mapfile -t libraries < <(find "$prefix/lib" -maxdepth 1 -name '*.a' | LC_ALL=C sort)
[ ${#libraries[@]} -gt 0 ] || { echo "FAIL: no libraries in $prefix/lib"; exit 1; }
paths=("$cache" /tmp/ /var/tmp/ /root/ /home/)
[ -z "${HOME:-}" ] || [ "$HOME" = / ] || paths+=("$HOME")
months='Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec'
dated=0
for library in "${libraries[@]}"; do
  lib=${library##*/}
  strings=$(strings -a -n 8 "$library"; strings -a -n 8 -el "$library")
  # (A UTF-16 string may follow a byte that strings takes for a character.)
  stamps=$(grep -oE "($months) [ 1-3][0-9] [0-9]{4}|[0-2][0-9]:[0-5][0-9]:[0-5][0-9]" <<<"$strings" |
           LC_ALL=C sort -u) || true
  others=$(grep -Fxv -e "$source_date" -e "$source_time" <<<"$stamps") || true
  if [ -n "$others" ]; then
    failed "$lib: a date or time that is not the source's: $(paste -sd, <<<"$others")"
  elif [ -n "$stamps" ]; then
    pass "$lib: every date and time is the source's"
  fi
  [ -z "$stamps" ] || dated=1
  found=$(grep -F "${paths[@]/#/-e}" <<<"$strings" | head -3) || true
  [ -z "$found" ] && pass "$lib: no path of the cache, home or temporary directory" ||
    failed "$lib: holds a path of its build: $(paste -sd' ' <<<"$found")"
  members=$("$host-ar" tv "$library" |
            awk '$1 != "rw-r--r--" || $2 != "0/0" || $4" "$5" "$6" "$7 != "Jan 1 00:00 1970"' | head -3)
  [ -z "$members" ] && pass "$lib: every member dated 1970-01-01, owned by 0/0, mode 644" ||
    failed "$lib: members with a date, owner or mode of their build: $members"
done
# The toolkit's version information (wxGetLibraryVersionInfo) carries the
# date of its build: without one there would have been nothing to check.
[ $dated -eq 1 ] || failed "no date or time found in the libraries"

[ $fail -eq 0 ] && echo "PASS: the toolkit in $prefix" || echo "FAIL: the toolkit in $prefix"
exit $fail
