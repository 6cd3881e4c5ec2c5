#!/usr/bin/env bash
# Checks the downloaded files of a release against the source, and says
# whose signatures they carry, as anyone can: builds the release of the
# same commit from this checkout (scripts/release.sh in a clone of its own
# under build-check/, unsigned and without the tests under Wine, which
# change no byte; with the arm64 and i386 packages only if the release has
# them), copies the Authenticode signatures of the downloaded files onto its
# own builds (packaging/windows/sign-downloads.sh: the installer's own, the
# uninstaller's that 7-Zip reads from the installer, and Velmora.exe's from
# the zip, or from the installer if the zip has none), and compares every
# file byte for byte. One line a file: "same" or "differs" ("not
# downloaded" for a file of the release that the folder does not have).
#
# The signatures, against the publisher's keys:
# - OpenPGP: SHA256SUMS.asc is verified with the publisher's public key
#   (gpgv): "good signature ... by FINGERPRINT", or "bad signature". With a
#   key, a folder without SHA256SUMS.asc fails ("not signed": nothing in it
#   is that key's); without a key, a folder with one fails ("no key": it
#   cannot be checked) and one without is "unsigned". With no key at all
#   (no --key and no packaging/release-key.asc) it says at the start that it
#   cannot check signatures, and checks the files' bytes alone.
# - Authenticode: for each signature it takes, it names the certificate
#   that made it: its subject, its issuer and its SHA-256 fingerprint. With
#   the publisher's code-signing certificate, every signed Windows program
#   of the folder (the installer, Uninstall.exe and Velmora.exe in it, and
#   Velmora.exe in the zip) must be signed by it: one by any other
#   certificate fails ("other certificate", naming the file), and so does
#   one with no signature ("not signed"). Without the certificate the
#   signatures are named, not checked.
# Each folder ends in "PASS", or "FAIL:" and why; the check succeeds only
# when every folder passes: every file the same, and the signatures the
# keys' as above.
#
# The release's commit is the one that its source tarball, made by git
# archive, names (git get-tar-commit-id); the checkout must be at it.
# Several folders of the same release (from several mirrors, say) are
# checked against one build.
#
# Usage: scripts/check-release.sh [--key PUBLIC-KEY] [--certificate CERTIFICATE] DIRECTORY...
#   --key          the publisher's public OpenPGP key, armoured or not; by
#                  default packaging/release-key.asc of the checkout, where
#                  the publisher keeps it
#   --certificate  the publisher's code-signing certificate, PEM or DER; by
#                  default packaging/release-certificate.pem of the checkout,
#                  published beside the key
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib/say-failure.sh"
usage() {
  echo "usage: scripts/check-release.sh [--key PUBLIC-KEY] [--certificate CERTIFICATE] DIRECTORY..." >&2
  exit 2
}
# A key or certificate named on the command line must be there; the
# checkout's own are used where the publisher has added them.
key=$root/packaging/release-key.asc certificate=$root/packaging/release-certificate.pem
while [ $# -gt 0 ]; do
  case $1 in
    --key|--certificate)
      [ $# -ge 2 ] || usage
      [ -f "$2" ] || { echo "check-release: no such file: $2 ($1)" >&2; exit 2; }
      declare "${1#--}=$(realpath "$2")"
      shift 2 ;;
    --*) usage ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || usage
dirs=()
for dir in "$@"; do
  [ -d "$dir" ] || { echo "check-release: no such folder: $dir" >&2; exit 2; }
  dirs+=("$(realpath "$dir")")
done
. "$root/scripts/lib/c-locale.sh"
log() { echo "check-release: $*"; }
"$root/scripts/lib/install-deps.sh" release

# The publisher's key, as a keyring for gpgv (which reads no armour), and
# its certificate: what the signatures are checked against, said first.
keys=$(mktemp -d)
trap 'rm -rf "$keys"' EXIT
keyring="" fingerprints=""
if [ -f "$key" ]; then
  keyring=$keys/release-key.gpg
  if grep -q -- '-----BEGIN PGP PUBLIC KEY BLOCK-----' "$key"; then
    GNUPGHOME=$keys gpg --batch --quiet --dearmor <"$key" >"$keyring"
  else
    cp "$key" "$keyring"
  fi
  fingerprints=$(GNUPGHOME=$keys gpg --batch --with-colons --show-keys "$keyring" 2>/dev/null |
                 awk -F: '$1 == "pub" { primary = 1 } $1 == "fpr" && primary { print $10; primary = 0 }' |
                 paste -sd ' ') || true
  [ -n "$fingerprints" ] || { log "$key holds no OpenPGP public key"; exit 2; }
  log "the publisher's key: $fingerprints ($key)"
fi
# CERTIFICATE: "SUBJECT", issued by "ISSUER", SHA-256 FINGERPRINT
certificate_words() {
  local text
  text=$(openssl x509 -in "$1" -noout -nameopt RFC2253 -subject -issuer -fingerprint -sha256)
  echo "\"$(sed -n 's/^subject=//p' <<<"$text")\", issued by \"$(sed -n 's/^issuer=//p' <<<"$text")\"," \
       "SHA-256 $(sed -n 's/^sha256 Fingerprint=//p' <<<"$text")"
}
certificate_fingerprint() { openssl x509 -in "$1" -noout -fingerprint -sha256 | sed 's/.*=//'; }
publisher_certificate=""
if [ -f "$certificate" ]; then
  publisher_certificate=$(certificate_fingerprint "$certificate" 2>/dev/null) ||
    { log "$certificate is no certificate (PEM or DER)"; exit 2; }
  log "the publisher's certificate: $(certificate_words "$certificate") ($certificate)"
fi
if [ -z "$keyring" ] && [ -z "$publisher_certificate" ]; then
  log "no publisher's key: no --key was given and the checkout has no packaging/release-key.asc," \
      "so it cannot check signatures: it checks that every file is the same as the release" \
      "built from the source, and names the certificates of the files' Authenticode signatures"
elif [ -z "$keyring" ]; then
  log "no publisher's key: no --key was given and the checkout has no packaging/release-key.asc," \
      "so it cannot check SHA256SUMS.asc"
elif [ -z "$publisher_certificate" ]; then
  log "no publisher's certificate: no --certificate was given and the checkout has no" \
      "packaging/release-certificate.pem, so the Authenticode signatures are named, not checked"
fi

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

# The downloaded Windows programs and their Authenticode signatures.
member() {  # ARCHIVE MEMBER OUT: a member that 7-Zip cannot read whole (a changed byte) gives none
  [ -f "$1" ] && 7z e -so "$1" "$2" >"$3" 2>/dev/null || rm -f "$3"
}
# The certificate that made a signature (as osslsigncode extract-signature
# writes it): the one that its signer information names, by issuer and
# serial number. Whether the signature fits its file, osslsigncode checks
# as it attaches it to the build (a signature that does not fit leaves the
# build unsigned, and so different).
signer() {  # SIGNATURE.pem CERTIFICATE.pem
  openssl smime -verify -noverify -nosigs -inform PEM -in "$1" -signer "$2" -out /dev/null >/dev/null 2>&1
}

because() { why=${why:+$why; }$1; }  # REASON: the folder fails for it too
differ=0 fail=0
n=0
for dir in "${dirs[@]}"; do
  n=$((n + 1))
  out=$work/check-$n
  sigs=$out/signatures
  mkdir -p "$out/files" "$sigs"
  echo "$dir:"
  why=""
  member "$dir/$setup" Uninstall.exe "$out/setup-Uninstall.exe"
  member "$dir/$setup" Velmora.exe "$out/setup-Velmora.exe"
  member "$dir/$zip" Velmora.exe "$out/zip-Velmora.exe"
  # ROLE|FILE|WHERE, each signed program of the folder; the program's
  # signature is taken from the zip's, or the installer's if that has none.
  programs=("installer|$dir/$setup|$setup"
            "uninstaller|$out/setup-Uninstall.exe|$setup: Uninstall.exe"
            "program|$out/zip-Velmora.exe|$zip: Velmora.exe"
            "program|$out/setup-Velmora.exe|$setup: Velmora.exe")
  taken=() others=()
  for i in "${!programs[@]}"; do
    IFS='|' read -r role file where <<<"${programs[$i]}"
    [ -s "$file" ] || continue
    signature=$out/signature-$i.pem cert=$out/signature-$i.crt
    if ! osslsigncode extract-signature -pem -in "$file" -out "$signature" >/dev/null 2>&1; then
      [ -z "$publisher_certificate" ] ||
        others+=("  not signed: $where, not by the publisher's certificate")
      continue
    fi
    if signer "$signature" "$cert"; then
      words=$(certificate_words "$cert") this=$(certificate_fingerprint "$cert")
    else
      words="a certificate that the signature does not carry" this=""
    fi
    [ -e "$sigs/$role.pem" ] || { cp "$signature" "$sigs/$role.pem"; taken+=("    $role, from $where: $words"); }
    [ -z "$publisher_certificate" ] || [ "$this" = "$publisher_certificate" ] ||
      others+=("  other certificate: $where, signed by $words")
  done
  cp "$src/dist"/* "$out/files/"
  rm -f "$out/files/SHA256SUMS"
  if [ ${#taken[@]} -gt 0 ]; then
    # The Windows downloads again, with the signatures attached.
    echo "  Authenticode signatures taken: $(cd "$sigs" && ls | sed 's/\.pem$//' | paste -sd ' ')"
    printf '%s\n' "${taken[@]}" | LC_ALL=C sort
    "$root/packaging/windows/sign-downloads.sh" "$src" "$windows" "$out/windows.log" \
      VELMORA_AUTHENTICODE_SIGNATURES="$sigs" ||
      { log "FAIL: the signed Windows downloads (log: $out/windows.log)"; exit 1; }
    cp "$windows/$setup" "$windows/$zip" "$out/files/"
  fi
  (cd "$out/files" && sha256sum -- * >SHA256SUMS)
  [ ${#others[@]} -eq 0 ] ||
    { printf '%s\n' "${others[@]}"; because "Windows programs not signed by the publisher's certificate"; }

  if [ -f "$dir/SHA256SUMS.asc" ]; then
    if [ -z "$keyring" ]; then
      echo "  no key: SHA256SUMS.asc (no public key to check it with: --key PUBLIC-KEY)"
      because "no key to check SHA256SUMS.asc with"
    elif gpgv --status-fd 3 --keyring "$keyring" "$dir/SHA256SUMS.asc" "$dir/SHA256SUMS" \
           3>"$out/gpgv.status" 2>"$out/gpgv.log"; then
      echo "  good signature: SHA256SUMS.asc, by $(awk '$2 == "VALIDSIG" { print $3 }' "$out/gpgv.status")"
    else
      echo "  bad signature: SHA256SUMS.asc ($(tail -1 "$out/gpgv.log"))"
      because "SHA256SUMS.asc is no good signature by the publisher's key"
    fi
  elif [ -n "$keyring" ]; then
    echo "  not signed: no SHA256SUMS.asc, so nothing in the folder is signed by the publisher's key $fingerprints"
    because "nothing signed by the publisher's key"
  else
    echo "  unsigned: no SHA256SUMS.asc, the folder is not signed"
  fi
  names=$( (ls "$dir"; ls "$out/files") | grep -vx 'SHA256SUMS.asc' | sort -u)
  differs=0
  for name in $names; do
    if [ ! -e "$dir/$name" ]; then
      echo "  not downloaded: $name"
    elif cmp -s "$dir/$name" "$out/files/$name"; then
      echo "  same: $name"
    else
      [ -e "$out/files/$name" ] && echo "  differs: $name" ||
        echo "  differs: $name (no such file in the release built from the source)"
      differs=$((differs + 1))
    fi
  done
  [ $differs -eq 0 ] || { because "not every file the same"; differ=1; }
  if [ -z "$why" ]; then
    echo "  PASS"
  else
    echo "  FAIL: $why"
    fail=1
  fi
done
if [ $fail -eq 0 ]; then
  log "PASS: every file is the same as the release built from the source"
elif [ $differ -eq 1 ]; then
  log "FAIL: not every file is the same as the release built from the source (built: $work)"
else
  log "FAIL: every file is the same as the release built from the source," \
      "but not every signature is shown to be the publisher's (above)"
fi
exit $fail
