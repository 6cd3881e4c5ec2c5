#!/usr/bin/env bash
# Makes a release from the last commit of this checkout: builds every
# download in fresh directories under build-release/, runs the checks, and
# only when all of them pass leaves the downloads in dist/:
#   velmora_VERSION_amd64.deb, velmora_VERSION_arm64.deb, velmora_VERSION_i386.deb
#   Velmora-VERSION-win64.zip, Velmora-VERSION-win64-setup.exe
#   velmora-VERSION-web.zip, velmora-VERSION.tar.gz,
#   and SHA256SUMS of them all (sha256sum -c reads it);
#   with --sign also SHA256SUMS.asc, its OpenPGP signature.
# A failed run leaves no dist/. The files are reproducible: the same commit
# gives the same bytes wherever and whenever it is built (docs/reproducible.md).
#
# Usage: scripts/release.sh [--sign] [--without-cross] [--without-wine]
#   --sign           signs the release with the publisher's keys, which the
#                    environment names (below): Velmora.exe, the installer
#                    and its uninstaller with Authenticode, SHA256SUMS with
#                    OpenPGP; each signature dated at the commit
#   --without-cross  leaves out the arm64 and i386 packages
#   --without-wine   skips the tests under Wine (the Windows suite and the
#                    installer check); the package checks and lintian still run
# The keys of --sign (docs/releasing.md, "Signing a release"):
#   VELMORA_OPENPGP_KEY                 fingerprint of the signing key in the
#                                       keyring of GNUPGHOME (or ~/.gnupg)
#   VELMORA_OPENPGP_PASSWORD_FILE       the file with its passphrase, if it has one
#   VELMORA_AUTHENTICODE_PKCS12         PKCS#12 file: code-signing certificate,
#                                       its chain and key
#   VELMORA_AUTHENTICODE_PASSWORD_FILE  the file with its password
#   VELMORA_TIMESTAMP_URL               an RFC 3161 time-stamp server (optional)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Nothing of the caller's environment but where things are may reach a
# download: the tools read variables that change the bytes they make (CC,
# CXXFLAGS or CMAKE_BUILD_TYPE for CMake, GZIP for gzip, ZIPOPT for zip,
# NSISCONFDIR for makensis, ...). So the script runs again in an environment
# of its own: the system's PATH, and of the caller's only the home, the
# caches, the number of jobs, the proxies, and the keyring and the keys of
# --sign (GNUPGHOME and the VELMORA_ variables below).
if [ -z "${VELMORA_RELEASE_ENV:-}" ]; then
  kept=()
  for name in HOME USER LOGNAME TMPDIR XDG_CACHE_HOME VELMORA_CACHE VELMORA_JOBS \
              http_proxy https_proxy no_proxy \
              GNUPGHOME VELMORA_OPENPGP_KEY VELMORA_OPENPGP_PASSWORD_FILE \
              VELMORA_AUTHENTICODE_PKCS12 VELMORA_AUTHENTICODE_PASSWORD_FILE VELMORA_TIMESTAMP_URL; do
    [ -z "${!name+set}" ] || kept+=("$name=${!name}")
  done
  exec env -i VELMORA_RELEASE_ENV=1 PATH=/usr/sbin:/usr/bin:/sbin:/bin "${kept[@]}" \
    "$root/scripts/release.sh" "$@"
fi
# The key files as the caller named them, from the caller's directory.
for name in GNUPGHOME VELMORA_OPENPGP_PASSWORD_FILE VELMORA_AUTHENTICODE_PKCS12 \
            VELMORA_AUTHENTICODE_PASSWORD_FILE; do
  [ -z "${!name:-}" ] || export "$name=$(realpath -m "${!name}")"
done
cd "$root"
. scripts/lib/say-failure.sh
cross=1 wine=1 sign=0
for option in "$@"; do
  case "$option" in
    --sign) sign=1 ;;
    --without-cross) cross=0 ;;
    --without-wine) wine=0 ;;
    *) echo "usage: scripts/release.sh [--sign] [--without-cross] [--without-wine]" >&2; exit 2 ;;
  esac
done
log() { echo "release: $*"; }

# The tarball is made from the commit and everything else from the files:
# they must be the same. No change may be left uncommitted (without a
# warning for each file whose line ends the user's git would convert), and
# the files must be the commit's bytes, which a git that converts line ends
# or filters files as it checks them out (core.autocrlf, core.eol,
# attributes) does not leave.
if ! git -c core.safecrlf=false diff --quiet HEAD --; then
  log "the checkout has changes that are not committed; commit or stash them first"
  exit 1
fi
if ! cmp -s <(git ls-files -s | awk '{ print $2 }') \
            <(git ls-files -z | xargs -0 git hash-object --no-filters --); then
  log "the checkout's files are not the commit's bytes: checked out with line ends converted" \
      "or files filtered (core.autocrlf, core.eol, attributes?); check it out again without them"
  exit 1
fi

# Everything that could leak the build machine's time, zone, language or
# file modes into a download is fixed here.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C.UTF-8
umask 022
version=$(sed -n 's/^project(Velmora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

step() {  # NAME COMMAND...: runs the command and says how long it took, or that it failed
  local name=$1 start=$SECONDS status=0
  shift
  log "--- $name"
  "$@" || status=$?
  [ $status -eq 0 ] || { log "FAILED: $name: '$*' exited with status $status"; exit $status; }
  log "--- $name: $((SECONDS - start)) s"
}

step "packages" scripts/lib/install-deps.sh build test package windows web release

# With --sign, the keys are checked before anything is made.
if [ $sign -eq 1 ]; then
  scripts/lib/check-signing-keys.sh || { log "not signed: no release made"; exit 1; }
fi

work=$root/build-release
dist=$root/dist
rm -rf "$dist" "$work"
trap 'status=$?; [ $status -eq 0 ] || { rm -rf "$dist"; log "FAILED: no dist/ made"; }' EXIT
mkdir -p "$work/dist"

# The Debian package for this machine, checked with lintian (packaging/build-deb.sh).
step "amd64 package" packaging/build-deb.sh "$work/deb-amd64" \
  -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCHMARKS=OFF
cp "$work/deb-amd64/velmora_${version}_amd64.deb" "$work/dist/"

# The Windows program with its tests, then the installer and the zip, signed
# with --sign, and the installer's check.
if [ $wine -eq 1 ]; then
  step "Windows program and tests" ci/70-windows.sh "$work/windows"
else
  step "Windows program" packaging/windows/build-windows.sh "$work/windows"
fi
authenticode=OFF
[ $sign -eq 0 ] || authenticode=ON
cmake -S "$root" -B "$work/windows" -DVELMORA_AUTHENTICODE=$authenticode >/dev/null
step "Windows installer and zip" cmake --build "$work/windows" --target windows_installer windows_zip
[ $wine -eq 0 ] ||
  step "Windows installer's check" ci/90-installer.sh --as-built "$work/windows"
cp "$work/windows/Velmora-$version-win64-setup.exe" "$work/windows/Velmora-$version-win64.zip" \
   "$work/dist/"

# The packages for arm64 and i386, cross-built and tested under qemu.
for arch in arm64 i386; do
  if [ $cross -eq 0 ]; then
    log "velmora_${version}_$arch.deb left out (--without-cross)"
  else
    step "$arch package" ci/80-cross.sh "$arch" "$work/deb-$arch"
    cp "$work/deb-$arch/velmora_${version}_$arch.deb" "$work/dist/"
  fi
done

# The web edition: its site for any static web server in a folder
# velmora-VERSION-web/, with the servers' configurations (web/CMakeLists.txt).
step "web edition" scripts/build-web.sh "$work/web"
cp "$work/web/velmora-$version-web.zip" "$work/dist/"

# The source: the commit's tree under velmora-VERSION/, dated by the commit,
# with fixed modes, compressed without gzip's name and time; its files as the
# commit holds them, whatever line ends or attributes the machine's or the
# user's git settings ask for.
GIT_ATTR_NOSYSTEM=1 git -c tar.umask=0022 -c core.autocrlf=false -c core.eol=lf \
  -c core.attributesFile=/dev/null archive --format=tar --prefix="velmora-$version/" HEAD |
  gzip -9 -n >"$work/dist/velmora-$version.tar.gz"

(cd "$work/dist" && sha256sum -- * >SHA256SUMS && sha256sum --quiet -c SHA256SUMS)
[ $sign -eq 0 ] || step "OpenPGP signature" scripts/lib/sign-openpgp.sh "$work/dist/SHA256SUMS"
mv "$work/dist" "$dist"
log "dist/:"
(cd "$dist" && ls -l && cat SHA256SUMS)
if [ $sign -eq 1 ]; then
  log "signed: SHA256SUMS.asc by $VELMORA_OPENPGP_KEY, the Windows programs with Authenticode"
else
  log "unsigned: no SHA256SUMS.asc, no Authenticode signatures (scripts/release.sh --sign signs)"
fi
