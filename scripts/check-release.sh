#!/usr/bin/env bash
# Checks the downloaded files of a release against the source, as anyone
# can: verifies SHA256SUMS.asc with the publisher's public OpenPGP key, builds
# the release of the same commit from this checkout (scripts/release.sh in a
# clone of its own under build-check/, unsigned and without the tests under
# Wine, which change no byte; with the arm64 and i386 packages only if the
# release has them), copies the publisher's Authenticode signatures from the
# downloaded files onto its own builds (packaging/windows/sign.sh: the
# installer's own, the uninstaller's that 7-Zip reads from the installer,
# and Velmora.exe's from the zip, or from the installer if the zip has none),
# and compares every file byte for byte. One line a file: "same" or
# "differs" ("not downloaded" for a file of the release that the folder does
# not have). It succeeds only when every file of every folder is the same.
#
# The release's commit is the one that its source tarball, made by git
# archive, names (git get-tar-commit-id); the checkout must be at it.
# Several folders of the same release (from several mirrors, say) are
# checked against one build.
#
# Usage: scripts/check-release.sh [--key PUBLIC-KEY] DIRECTORY...
#   --key  the publisher's public OpenPGP key, armoured or not; by default
#          packaging/release-key.asc of the checkout, where the publisher
#          keeps it
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib/say-failure.sh"
usage() { echo "usage: scripts/check-release.sh [--key PUBLIC-KEY] DIRECTORY..." >&2; exit 2; }
key=$root/packaging/release-key.asc
if [ "${1:-}" = --key ]; then
  [ $# -ge 2 ] || usage
  key=$(realpath -m "$2")
  shift 2
fi
[ $# -ge 1 ] || usage
dirs=()
for dir in "$@"; do
  [ -d "$dir" ] || { echo "check-release: no such folder: $dir" >&2; exit 2; }
  dirs+=("$(realpath "$dir")")
done
. "$root/scripts/lib/c-locale.sh"
log() { echo "check-release: $*"; }
"$root/scripts/lib/install-deps.sh" release

# The release's commit and version, from its source tarball.
commit="" cross=0
for dir in "${dirs[@]}"; do
  tarballs=("$dir"/velmora-*.tar.gz)
  [ ${#tarballs[@]} -eq 1 ] && [ -f "${tarballs[0]}" ] ||
    { log "$dir: needs the release's source tarball velmora-VERSION.tar.gz, which names its commit"; exit 1; }
  # git reads the tar's first header alone, and gzip ends on the broken pipe
  # (and takes no options from the environment).
  this=$(env -u GZIP gzip -dc "${tarballs[0]}" | git get-tar-commit-id) || true
  [ -n "$this" ] || { log "${tarballs[0]} names no commit (not made by git archive?)"; exit 1; }
  [ -z "$commit" ] || [ "$this" = "$commit" ] ||
    { log "the folders are of two releases: commits $commit and $this"; exit 1; }
  commit=$this
  # With the arm64 and i386 packages only if the release has them.
  ! { ls "$dir"; cat "$dir/SHA256SUMS" 2>/dev/null; } | grep -Eq '_(arm64|i386)\.deb$' || cross=1
done
head=$(git -C "$root" rev-parse HEAD)
if [ "$head" != "$commit" ]; then
  log "the release is of commit $commit, but the checkout is at $head: 'git checkout $commit' first"
  exit 1
fi
log "the release of commit $commit"

# The release built from the source, unsigned: a clone of the commit as its
# files are (no line ends converted, whatever the user's git settings say).
work=$root/build-check
src=$work/source
rm -rf "$work"
mkdir -p "$work"
GIT_ATTR_NOSYSTEM=1 git clone -q --no-checkout -c core.autocrlf=false -c core.eol=lf \
  -c core.attributesFile=/dev/null "$root" "$src"
GIT_ATTR_NOSYSTEM=1 git -C "$src" checkout -q --detach "$commit"
options=(--without-wine)
[ $cross -eq 1 ] || options+=(--without-cross)
start=$SECONDS
log "building the release (scripts/release.sh ${options[*]}; log: $work/release.log)"
"$src/scripts/release.sh" "${options[@]}" >"$work/release.log" 2>&1 ||
  { tail -40 "$work/release.log"; log "FAIL: the release did not build (log: $work/release.log)"; exit 1; }
log "built in $((SECONDS - start)) s"
version=$(sed -n 's/^project(Velmora VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
windows=$src/build-release/windows
setup=Velmora-$version-win64-setup.exe zip=Velmora-$version-win64.zip

# The public key as a keyring for gpgv, which reads no armour.
keyring=$work/release-key.gpg
if [ -f "$key" ]; then
  if grep -q -- '-----BEGIN PGP PUBLIC KEY BLOCK-----' "$key"; then
    GNUPGHOME=$(mktemp -d "$work/gnupg.XXXXXX") gpg --batch --quiet --dearmor <"$key" >"$keyring"
  else
    cp "$key" "$keyring"
  fi
fi

fail=0
n=0
for dir in "${dirs[@]}"; do
  n=$((n + 1))
  out=$work/check-$n
  sigs=$out/signatures
  mkdir -p "$out/files" "$sigs"
  echo "$dir:"
  # The publisher's signatures, where the downloaded files have them: a
  # member that 7-Zip cannot read whole (a changed byte) gives none.
  member() {  # ARCHIVE MEMBER OUT
    [ -f "$1" ] && 7z e -so "$1" "$2" >"$3" 2>/dev/null || rm -f "$3"
  }
  signature() {  # ROLE PE-FILE...: the signature of the first that has one, as ROLE.pem
    local role=$1 file
    shift
    for file in "$@"; do
      [ -s "$file" ] || continue
      osslsigncode extract-signature -pem -in "$file" -out "$sigs/$role.pem" >/dev/null 2>&1 && return 0
    done
    rm -f "$sigs/$role.pem"
  }
  member "$dir/$setup" Uninstall.exe "$out/setup-Uninstall.exe"
  member "$dir/$setup" Velmora.exe "$out/setup-Velmora.exe"
  member "$dir/$zip" Velmora.exe "$out/zip-Velmora.exe"
  signature installer "$dir/$setup"
  signature uninstaller "$out/setup-Uninstall.exe"
  signature program "$out/zip-Velmora.exe" "$out/setup-Velmora.exe"
  cp "$src/dist"/* "$out/files/"
  rm -f "$out/files/SHA256SUMS"
  if [ -n "$(ls "$sigs")" ]; then
    # The Windows downloads again, with the signatures attached, in the
    # release's environment (as scripts/release.sh makes it).
    echo "  Authenticode signatures taken: $(cd "$sigs" && ls | sed 's/\.pem$//' | paste -sd ' ')"
    rm -rf "$windows/signed" "$windows/$setup" "$windows/$zip"
    (umask 022
     env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin TZ=UTC LC_ALL=C.UTF-8 \
       SOURCE_DATE_EPOCH="$(git -C "$src" log -1 --format=%ct)" VELMORA_AUTHENTICODE_SIGNATURES="$sigs" \
       sh -c 'cmake -S "$1" -B "$2" -DVELMORA_AUTHENTICODE=ON &&
              cmake --build "$2" --target windows_installer windows_zip' sign "$src" "$windows") \
      >"$out/windows.log" 2>&1 ||
      { cat "$out/windows.log"; log "FAIL: the signed Windows downloads (log: $out/windows.log)"; exit 1; }
    cp "$windows/$setup" "$windows/$zip" "$out/files/"
  fi
  (cd "$out/files" && sha256sum -- * >SHA256SUMS)

  if [ -f "$dir/SHA256SUMS.asc" ]; then
    if [ ! -f "$keyring" ]; then
      echo "  no key: SHA256SUMS.asc (no public key to check it with: --key PUBLIC-KEY)"
      fail=1
    elif gpgv --status-fd 3 --keyring "$keyring" "$dir/SHA256SUMS.asc" "$dir/SHA256SUMS" \
           3>"$out/gpgv.status" 2>"$out/gpgv.log"; then
      echo "  good signature: SHA256SUMS.asc, by $(awk '$2 == "VALIDSIG" { print $3 }' "$out/gpgv.status")"
    else
      echo "  bad signature: SHA256SUMS.asc ($(tail -1 "$out/gpgv.log"))"
      fail=1
    fi
  fi
  names=$( (ls "$dir"; ls "$out/files") | grep -vx 'SHA256SUMS.asc' | sort -u)
  for name in $names; do
    if [ ! -e "$dir/$name" ]; then
      echo "  not downloaded: $name"
    elif cmp -s "$dir/$name" "$out/files/$name"; then
      echo "  same: $name"
    else
      [ -e "$out/files/$name" ] && echo "  differs: $name" ||
        echo "  differs: $name (no such file in the release built from the source)"
      fail=1
    fi
  done
done
if [ $fail -eq 0 ]; then
  log "PASS: every file is the same as the release built from the source"
else
  log "FAIL: not every file is the same as the release built from the source (built: $work)"
fi
exit $fail
