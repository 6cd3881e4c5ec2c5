#!/usr/bin/env bash
# Checks that a release is reproducible, as a publisher's and a checker's
# machine would make it: makes it twice (scripts/release.sh, with the options
# given) from two clones of this checkout's last commit and compares the two
# dist/ folders file by file. The first is the caller's, with the caller's
# home and toolkit cache for Windows (in CI the one that the Windows stage
# made with the everyday packaging/windows/build-windows.sh). The second
# comes later, from a clone at another path made with another umask, in
# another time zone, in a home of its own (empty but for its toolkit cache
# and a git that would give text files Windows's line ends), with compiler,
# gzip and zip settings in its environment that must not reach a download;
# run as root, by another user (velmora-checker, made if missing) on another
# host name, otherwise with another number of jobs.
#
# The second release's toolkit cache is a copy of the first's at another
# path: a second toolkit build would take some 12 minutes more than CI has.
# In its stead, tests/windows/check-toolkit.sh checks each release's toolkit
# libraries for what a build of their own would differ in: any clock time or
# path of their build. With --fresh-toolkit the second release builds its
# toolkit afresh in its empty cache, and the two toolkits' libraries are
# compared byte for byte too.
#
# On a difference diffoscope shows where the files differ; its full reports
# and the releases' logs are kept in build-reproducible/.
# Usage: ci/95-reproducible.sh [--fresh-toolkit] [RELEASE-OPTION...]
# Without release options it leaves out what CI's earlier stages have tested
# and would take too long to build twice more: --without-cross --without-wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib/say-failure.sh"
. "$root/scripts/lib/c-locale.sh"
fresh=0
[ "${1:-}" != --fresh-toolkit ] || { fresh=1; shift; }
[ $# -gt 0 ] || set -- --without-cross --without-wine
options=("$@")
out=$root/build-reproducible
"$root/scripts/lib/install-deps.sh" release

rm -rf "$out"
mkdir -p "$out"
commit=$(git -C "$root" rev-parse HEAD)
fail=0

# The second release's home, with its clone; as root, of its own user, in a
# folder of this run's own in that user's home (another checkout's run of
# the stage may be using that user at the same time), removed if they pass.
if [ "$(id -u)" -eq 0 ]; then
  user=velmora-checker
  id "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$user" ||
    id "$user" >/dev/null
  home=$(mktemp -d "$(getent passwd "$user" | cut -d: -f6)/reproducible.XXXXXX")
  as_second=(setpriv --reuid="$user" --regid="$user" --init-groups)
  # Another host name, where the kernel lets a namespace of its own have one.
  ! unshare --uts true 2>/dev/null ||
    as_second=(unshare --uts sh -c 'hostname velmora-checker && exec "$@"' as-host "${as_second[@]}")
  jobs=${VELMORA_JOBS:-}
else
  user=$(id -un)
  home=$out/home
  as_second=()
  jobs=1
fi
mkdir -p "$home"

clone() {  # DIRECTORY: a clone of the commit there, of files of its own
  git clone -q --no-hardlinks --no-checkout "$root" "$1"
  git -C "$1" checkout -q --detach "$commit"
}
release() {  # CLONE-DIRECTORY LOG [COMMAND-PREFIX...]: makes the release in the clone
  local clone=$1 log=$2 start=$SECONDS
  shift 2
  "$@" "$clone/scripts/release.sh" "${options[@]}" >"$log" 2>&1 ||
    { tail -40 "$log"; echo "FAIL: the release in $clone (log: $log)"; exit 1; }
  echo "release in $clone: $((SECONDS - start)) s"
}
toolkit() {  # CLONE-DIRECTORY: the toolkit prefix that its Windows build used
  sed -n 's/^VELMORA_WX_MSW_PREFIX:[A-Z]*=//p' "$1/build-release/windows/CMakeCache.txt"
}

a=$out/a/velmora
mkdir -p "$(dirname "$a")"
clone "$a"
release "$a" "$out/a.log"
toolkit_a=$(toolkit "$a")
"$root/tests/windows/check-toolkit.sh" "$toolkit_a" || fail=1

b=$home/another/path/for/the/second/build/velmora
cache_b=$home/.cache/velmora/wx-msw
mkdir -p "$(dirname "$b")" "$cache_b"
(umask 0002 && clone "$b")
if [ $fresh -eq 0 ]; then
  # The first's toolkit and the source beside it, at another path.
  start=$SECONDS
  cp -a "$toolkit_a" "$(dirname "$toolkit_a")/src-$(basename "${toolkit_a%-*}")" "$cache_b/"
  echo "the toolkit copied to $cache_b: $((SECONDS - start)) s"
fi
# The second builder's settings, which must not reach a download either:
# compiler flags and a build type for CMake, options for gzip and zip, and a
# git that would give text files Windows's line ends.
second_env=(PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$home" USER="$user" LOGNAME="$user"
            LANG=C.UTF-8 TZ=Pacific/Kiritimati ${jobs:+VELMORA_JOBS=$jobs}
            CXXFLAGS=-O1 CMAKE_BUILD_TYPE=Debug GZIP=--rsyncable ZIPOPT=-l)
printf '[core]\n\tautocrlf = true\n' >"$home/.gitconfig"
[ "$user" = "$(id -un)" ] || chown -R "$user:" "$home"
release "$b" "$out/b.log" "${as_second[@]}" env -i "${second_env[@]}" \
  bash -c 'umask 0002 && exec "$@"' umask-002
toolkit_b=$(toolkit "$b")
case $toolkit_b in
  "$(realpath -m "$cache_b")"/*) ;;
  *) echo "FAIL: the second release used the toolkit in $toolkit_b, not one in $cache_b"; fail=1 ;;
esac
! grep -Fq "$toolkit_a" "$b/build-release/windows/CMakeCache.txt" ||
  { echo "FAIL: the second release's Windows build took files of the first's toolkit, $toolkit_a"; fail=1; }
"$root/tests/windows/check-toolkit.sh" "$toolkit_b" || fail=1
if [ $fresh -eq 1 ]; then
  for lib in "$toolkit_a"/lib/*.a; do
    if cmp -s "$lib" "$toolkit_b/lib/${lib##*/}"; then
      echo "same toolkit library: ${lib##*/}"
    else
      echo "FAIL: the toolkit library ${lib##*/} differs between $toolkit_a and $toolkit_b"
      fail=1
    fi
  done
fi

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
if [ $fail -eq 0 ]; then
  rm -rf "$home"
  echo "PASS: both releases are the same bytes ($(echo $names)), from a toolkit with nothing of its build"
else
  echo "FAIL: the releases differ or their toolkit holds something of its build (the second release: $b)"
fi
exit $fail
