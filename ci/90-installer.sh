#!/usr/bin/env bash
# Builds the Windows program (packaging/windows/build-windows.sh) and its
# installer (the build's target windows_installer, made with NSIS), signed
# with Authenticode as a release signs it, with a throwaway certificate
# authority and code-signing certificate made for the check
# (tests/signing/make-test-keys.sh): the installer and the program in it
# must verify against that authority, dated at the commit, and stop
# verifying when a byte of theirs is changed. Then it checks the installer
# under Wine in a fresh prefix: silent installation, the program, its
# shortcut and uninstall entry, the smoke test of the installed program, the
# installed uninstaller's signature, silent uninstallation
# (tests/windows/check-installer.sh).
# With --as-built it checks the installer that the build directory holds, as
# it was made (scripts/release.sh's), under Wine only.
# Usage: ci/90-installer.sh [--as-built] [BUILD-DIRECTORY]   (default build-windows)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib/say-failure.sh"
as_built=0
[ "${1:-}" != --as-built ] || { as_built=1; shift; }
build=$(realpath -m "${1:-$root/build-windows}")
# Reads CMake's cache with [A-Z], which Turkish collates without I.
source "$root/scripts/lib/c-locale.sh"

"$root/scripts/lib/install-deps.sh" windows release
setting() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
if [ $as_built -eq 0 ]; then
  "$root/packaging/windows/build-windows.sh" "$build"
  keys=$(mktemp -d)
  # The build is left unsigned again, without the throwaway keys' files.
  unsign() {
    rm -rf "$keys" "$build/signed" "$build"/Velmora-*-win64-setup.exe "$build"/Velmora-*-win64.zip
    cmake -S "$root" -B "$build" -DVELMORA_AUTHENTICODE=OFF >/dev/null
  }
  trap unsign EXIT
  "$root/tests/signing/make-test-keys.sh" "$keys"
  export VELMORA_AUTHENTICODE_PKCS12=$keys/codesign.p12 VELMORA_AUTHENTICODE_PASSWORD_FILE=$keys/password
  export VELMORA_AUTHENTICODE_CA=$keys/ca.pem
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct)
  export SOURCE_DATE_EPOCH
  cmake -S "$root" -B "$build" -DVELMORA_AUTHENTICODE=ON >/dev/null
  rm -rf "$build/signed" "$build"/Velmora-*-win64-setup.exe
  cmake --build "$build" --target windows_installer
  exe=$build/signed/Velmora.exe
else
  exe=$build/Velmora.exe
  [ "$(setting VELMORA_AUTHENTICODE)" != ON ] || exe=$build/signed/Velmora.exe
fi
version=$(setting CMAKE_PROJECT_VERSION)
setup=$build/Velmora-$version-win64-setup.exe
fail=0
uninstaller=()
[ $as_built -eq 1 ] || uninstaller=("$keys/Uninstall.exe")
"$root/tests/windows/check-installer.sh" "$setup" "$exe" "$(setting VELMORA_AUTHOR)" "$version" \
  "$build/screenshots" "${uninstaller[@]}" || fail=1
[ $as_built -eq 1 ] ||
  "$root/tests/signing/check-authenticode.sh" "$VELMORA_AUTHENTICODE_CA" "$SOURCE_DATE_EPOCH" \
    Velmora "$(setting VELMORA_WEBSITE)" "$setup" "$exe" "${uninstaller[@]}" || fail=1
exit $fail
