#!/usr/bin/env bash
# Makes the Windows downloads of a release's Windows build again, signed
# (Velmora-VERSION-win64-setup.exe and Velmora-VERSION-win64.zip, in the
# build directory): sign.sh signs Velmora.exe, the uninstaller and the
# installer as the settings NAME=VALUE say (a PKCS#12 file and its password
# to sign with, or the signatures taken from published files to attach),
# and NSIS and the zip are made around them afresh. In the environment that
# scripts/release.sh makes them in and nothing else of the caller's: the
# system's PATH, UTC, the C.UTF-8 language, umask 022, dated at the commit.
# Its output goes to LOG.
# Usage: sign-downloads.sh SOURCE BUILD-DIRECTORY LOG NAME=VALUE...
set -euo pipefail
src=$1 build=$2 log=$3
shift 3
version=$(sed -n 's/^project(Velmora VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
rm -rf "$build/signed" "$build/Velmora-$version-win64-setup.exe" "$build/Velmora-$version-win64.zip"
umask 022
env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin TZ=UTC LC_ALL=C.UTF-8 \
  SOURCE_DATE_EPOCH="$(git -C "$src" log -1 --format=%ct)" "$@" \
  sh -c 'cmake -S "$1" -B "$2" -DVELMORA_AUTHENTICODE=ON &&
         cmake --build "$2" --target windows_installer windows_zip' sign "$src" "$build" >"$log" 2>&1 ||
  { cat "$log"; echo "sign-downloads: FAIL: the signed Windows downloads (log: $log)" >&2; exit 1; }
