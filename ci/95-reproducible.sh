#!/usr/bin/env bash
# Checks that a release is reproducible and that anyone can check a signed
# one against the source, as a publisher's and a checker's machine would:
# the publisher makes the release (scripts/release.sh --sign, with the
# options given) from a clone of this checkout's last commit, signed with
# throwaway keys made for the check (tests/signing/make-test-keys.sh), whose
# signatures must verify (gpgv; osslsigncode against the throwaway
# authority, dated at the commit); the checker checks it with
# scripts/check-release.sh, which builds the release again from a second
# clone, copies the signatures onto it and compares the files byte for byte,
# given the publisher's public key and code-signing certificate (--key,
# --certificate, DER): on the publisher's files, which must all be the same
# and pass, each signature named by the publisher's certificate; on a copy
# with one byte of the Windows zip changed, where the zip alone must differ;
# on another signer's release of the same commit (the publisher's Windows
# build signed again with a second, unrelated signer's throwaway keys, no
# SHA256SUMS.asc), which must fail as nothing in it is the publisher's key's
# and name the other certificate and each Windows program it signed; and on
# a copy of that with SHA256SUMS signed by the publisher's key, which must
# fail for the certificate alone.
# Signing the checker's build again with the same keys must give the
# publisher's signatures byte for byte. The first release is the caller's,
# with the caller's home and toolkit cache for Windows (in CI the one that
# the Windows stage made with the everyday packaging/windows/build-windows.sh).
# The second comes later, from a clone at another path made with another
# umask, in another time zone, in a home of its own (empty but for its
# toolkit cache, the downloaded files and a git that would give text files
# Windows's line ends), with compiler, gzip and zip settings in its
# environment that must not reach a download; run as root, by another user
# (velmora-checker, made if missing) on another host name, otherwise with
# another number of jobs.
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
# and the logs are kept in build-reproducible/.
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
toolkit() {  # RELEASE-CLONE-DIRECTORY: the toolkit prefix that its Windows build used
  sed -n 's/^VELMORA_WX_MSW_PREFIX:[A-Z]*=//p' "$1/build-release/windows/CMakeCache.txt"
}

# The publisher's keys.
keys=$out/keys
"$root/tests/signing/make-test-keys.sh" "$keys"
fingerprint=$(cat "$keys/openpgp-fingerprint")
trap 'GNUPGHOME=$keys/gnupg gpgconf --kill gpg-agent' EXIT
publisher_env=(GNUPGHOME="$keys/gnupg" VELMORA_OPENPGP_KEY="$fingerprint"
               VELMORA_AUTHENTICODE_PKCS12="$keys/codesign.p12"
               VELMORA_AUTHENTICODE_PASSWORD_FILE="$keys/password")

a=$out/a/velmora
mkdir -p "$(dirname "$a")"
clone "$a"
# A key missing or wrong stops the release before anything is made, and it
# says which: each case changes one setting of the keys (NAME=VALUE, an
# empty VALUE unsets it) and gives the words expected.
echo wrong >"$keys/wrong-password"
wrong_keys=(
  "VELMORA_OPENPGP_KEY=|VELMORA_OPENPGP_KEY is not set"
  "VELMORA_OPENPGP_KEY=${fingerprint//?/0}|no secret key ${fingerprint//?/0}"
  "VELMORA_AUTHENTICODE_PKCS12=$keys/missing.p12|VELMORA_AUTHENTICODE_PKCS12: no such file"
  "VELMORA_AUTHENTICODE_PASSWORD_FILE=$keys/wrong-password|does not open with the password"
)
for case in "${wrong_keys[@]}"; do
  setting=${case%%|*} words=${case#*|}
  if env "${publisher_env[@]}" "$setting" bash -c '[ -n "${!1}" ] || unset "$1"; exec "${@:2}"' \
       unset-empty "${setting%%=*}" "$a/scripts/release.sh" --sign "${options[@]}" >"$out/wrong.log" 2>&1; then
    echo "FAIL: the release with $setting went on"; fail=1
  elif grep -qF -- "$words" "$out/wrong.log" && [ ! -e "$a/build-release" ] && [ ! -e "$a/dist" ]; then
    echo "ok: with $setting the release stops before building: $(grep -F -- "$words" "$out/wrong.log")"
  else
    cat "$out/wrong.log"; echo "FAIL: with $setting the release does not say '$words' before building"; fail=1
  fi
done
start=$SECONDS
env "${publisher_env[@]}" "$a/scripts/release.sh" --sign "${options[@]}" >"$out/a.log" 2>&1 ||
  { tail -40 "$out/a.log"; echo "FAIL: the release in $a (log: $out/a.log)"; exit 1; }
echo "signed release in $a: $((SECONDS - start)) s"
toolkit_a=$(toolkit "$a")
"$root/tests/windows/check-toolkit.sh" "$toolkit_a" || fail=1

# The publisher's signatures, as a user checks them.
epoch=$(git -C "$a" log -1 --format=%ct)
version=$(sed -n 's/^project(Velmora VERSION \([0-9.]*\).*/\1/p' "$a/CMakeLists.txt")
setup=Velmora-$version-win64-setup.exe zip=Velmora-$version-win64.zip
tail -1 "$out/a.log" | grep -q '^release: signed: ' || { echo "FAIL: the release does not say it is signed"; fail=1; }
GNUPGHOME=$keys/gnupg gpg --batch --quiet --dearmor <"$keys/openpgp-public.asc" >"$out/public.gpg"
if gpgv --keyring "$out/public.gpg" "$a/dist/SHA256SUMS.asc" "$a/dist/SHA256SUMS" 2>"$out/gpgv.log"; then
  echo "ok: SHA256SUMS.asc verifies with the publisher's public key (gpgv)"
else
  cat "$out/gpgv.log"; echo "FAIL: SHA256SUMS.asc does not verify"; fail=1
fi
inner=$out/signed
mkdir -p "$inner/setup" "$inner/zip"
7z e -o"$inner/setup" "$a/dist/$setup" Velmora.exe Uninstall.exe >/dev/null
7z e -o"$inner/zip" "$a/dist/$zip" Velmora.exe >/dev/null
"$root/tests/signing/check-authenticode.sh" "$keys/ca.pem" "$epoch" Velmora \
  "$(sed -n 's/^VELMORA_WEBSITE:[A-Z]*=//p' "$a/build-release/windows/CMakeCache.txt")" \
  "$a/dist/$setup" "$inner/setup/Velmora.exe" "$inner/setup/Uninstall.exe" "$inner/zip/Velmora.exe" ||
  fail=1

b=$home/another/path/for/the/second/build/velmora
cache_b=$home/.cache/velmora/wx-msw
mkdir -p "$(dirname "$b")" "$cache_b"
(umask 0002 && clone "$b")
# What the checker downloaded: the publisher's files and the public key, and
# a copy with one byte of the Windows zip changed.
downloads=$home/downloads
mkdir -p "$downloads"
cp -a "$a/dist" "$downloads/release"
cp -a "$a/dist" "$downloads/changed"
cp "$keys/openpgp-public.asc" "$downloads/"
offset=$(($(stat -c %s "$a/dist/$zip") / 2))
printf '\x55' | dd of="$downloads/changed/$zip" bs=1 seek="$offset" conv=notrunc status=none
cmp -s "$a/dist/$zip" "$downloads/changed/$zip" && printf '\xaa' |
  dd of="$downloads/changed/$zip" bs=1 seek="$offset" conv=notrunc status=none
# Another signer's release of the same commit, made with the keys of a
# second signer unrelated to the publisher (keys and an authority of its
# own): the publisher's Windows build signed again with those keys, the
# other files as they are, the SHA256SUMS of them all, and without its
# SHA256SUMS.asc, so that nothing in the folder is the publisher's. A copy
# of it with SHA256SUMS signed by the publisher's key has the certificate
# alone wrong. And the publisher's code-signing certificate (DER), as
# published beside the key.
start=$SECONDS
others=$out/other-keys
"$root/tests/signing/make-test-keys.sh" "$others" 'Other Test Signer' 'Other Test Authority'
"$root/packaging/windows/sign-downloads.sh" "$a" "$a/build-release/windows" "$out/other-signer.log" \
  VELMORA_AUTHENTICODE_PKCS12="$others/codesign.p12" VELMORA_AUTHENTICODE_PASSWORD_FILE="$others/password"
cp -a "$a/dist" "$downloads/other"
cp "$a/build-release/windows/$setup" "$a/build-release/windows/$zip" "$downloads/other/"
rm "$downloads/other/SHA256SUMS" "$downloads/other/SHA256SUMS.asc"
(cd "$downloads/other" && sha256sum -- * >SHA256SUMS)
cp -a "$downloads/other" "$downloads/other-certificate"
env "${publisher_env[@]}" SOURCE_DATE_EPOCH="$epoch" \
  "$root/scripts/lib/sign-openpgp.sh" "$downloads/other-certificate/SHA256SUMS"
openssl x509 -in "$keys/codesign.pem" -outform DER -out "$downloads/codesign.cer"
echo "another signer's release: $((SECONDS - start)) s"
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
start=$SECONDS
status=0
"${as_second[@]}" env -i "${second_env[@]}" bash -c 'umask 0002 && exec "$@"' umask-002 \
  "$b/scripts/check-release.sh" --key "$downloads/openpgp-public.asc" --certificate "$downloads/codesign.cer" \
  "$downloads/release" "$downloads/changed" "$downloads/other" "$downloads/other-certificate" \
  >"$out/b.log" 2>&1 || status=$?
echo "check-release.sh in $b: $((SECONDS - start)) s, status $status"
cat "$out/b.log"
check=$b/build-check
[ -f "$check/source/dist/SHA256SUMS" ] || { echo "FAIL: the check made no release (log: $out/b.log)"; exit 1; }
# Every file of the publisher's the same, with a good signature; of the
# changed copy the zip alone differs.
block() {  # FOLDER: the lines that check-release.sh printed for it
  awk -v dir="$1:" '/^[^ ]/ { this = ($0 == dir); next } this' "$out/b.log"
}
result() {  # FOLDER: its lines of a file or a signature
  block "$1" | grep '^  [a-z][a-z ]*: '
}
expected=$( (cd "$a/dist" && LC_ALL=C ls | grep -vx SHA256SUMS.asc) | sed 's/^/  same: /')
if [ "$(result "$downloads/release" | grep -v '^  good signature: ')" = "$expected" ] &&
   result "$downloads/release" | grep -qx "  good signature: SHA256SUMS.asc, by $fingerprint"; then
  echo "ok: check-release.sh finds every file of the signed release the same, and its signature good"
else
  echo "FAIL: check-release.sh does not find every file of the signed release the same"; fail=1
fi
if [ "$(result "$downloads/changed" | grep -v '^  good signature: ')" = "${expected/same: $zip/differs: $zip}" ] &&
   [ $status -ne 0 ]; then
  echo "ok: check-release.sh names the zip with one byte changed, and fails"
else
  echo "FAIL: check-release.sh does not name the changed zip alone (status $status)"; fail=1
fi
# Whose signatures they are: each taken names its certificate; the other
# signer's folder fails, as nothing in it is signed by the publisher's key
# and its Windows programs are another certificate's, each named; its copy
# with the publisher's SHA256SUMS.asc fails for the certificate alone.
expect() {  # FOLDER WHAT LINE...: the check says WHAT if it printed every LINE for FOLDER
  local folder=$1 what=$2 lacking
  shift 2
  lacking=$(printf '%s\n' "$@" | grep -vxF -f <(block "$downloads/$folder")) || true
  if [ -z "$lacking" ]; then
    echo "ok: check-release.sh $what"
  else
    echo "FAIL: check-release.sh does not say that it $what; missing for $folder:"; echo "$lacking"; fail=1
  fi
}
certificate() {  # KEYS SIGNER AUTHORITY: the words that name the certificate of KEYS
  echo "\"CN=$2\", issued by \"CN=$3\"," \
       "SHA-256 $(openssl x509 -in "$1/codesign.pem" -noout -fingerprint -sha256 | cut -d= -f2)"
}
taken() {  # CERTIFICATE-WORDS: the signatures taken, each by that certificate
  printf '    %s: %s\n' "installer, from $setup" "$1" "program, from $zip: Velmora.exe" "$1" \
    "uninstaller, from $setup: Uninstall.exe" "$1"
}
mapfile -t same <<<"$expected"
mapfile -t by_publisher < <(taken "$(certificate "$keys" 'Velmora Test Publisher' 'Velmora Test Authority')")
other=$(certificate "$others" 'Other Test Signer' 'Other Test Authority')
mapfile -t by_other < <(taken "$other"
  printf '  other certificate: %s, signed by %s\n' "$setup" "$other" "$setup: Uninstall.exe" "$other" \
    "$zip: Velmora.exe" "$other" "$setup: Velmora.exe" "$other")
expect release "names the publisher's certificate for each signature, and passes the release with it" \
  "${by_publisher[@]}" "  PASS"
expect changed "fails the copy with a changed byte" "  FAIL: not every file the same"
expect other "fails the other signer's release, nothing of the publisher's key, and names its certificate" \
  "${by_other[@]}" "${same[@]}" \
  "  not signed: no SHA256SUMS.asc, so nothing in the folder is signed by the publisher's key $fingerprint" \
  "  FAIL: Windows programs not signed by the publisher's certificate; nothing signed by the publisher's key"
expect other-certificate "fails the Windows programs of another certificate under a good SHA256SUMS.asc" \
  "${by_other[@]}" "${same[@]}" "  good signature: SHA256SUMS.asc, by $fingerprint" \
  "  FAIL: Windows programs not signed by the publisher's certificate"

# Signing the checker's build again with the publisher's keys gives the
# publisher's signatures.
env "${publisher_env[@]}" SOURCE_DATE_EPOCH="$epoch" \
  "$root/scripts/lib/sign-openpgp.sh" "$check/check-1/files/SHA256SUMS" "$out/SHA256SUMS.asc"
cp "$check/source/build-release/windows/Velmora.exe" "$out/Velmora.exe"
env "${publisher_env[@]}" SOURCE_DATE_EPOCH="$epoch" "$root/packaging/windows/sign.sh" program \
  "$out/Velmora.exe" Velmora "$(sed -n 's/^VELMORA_WEBSITE:[A-Z]*=//p' "$a/build-release/windows/CMakeCache.txt")" >/dev/null
for signed in SHA256SUMS.asc:"$a/dist/SHA256SUMS.asc" Velmora.exe:"$inner/zip/Velmora.exe"; do
  cmp -s "$out/${signed%%:*}" "${signed#*:}" &&
    echo "ok: ${signed%%:*} signed again with the same keys is the same bytes" ||
    { echo "FAIL: ${signed%%:*} signed again with the same keys differs"; fail=1; }
done
tail -1 "$check/release.log" | grep -q '^release: unsigned: ' ||
  { echo "FAIL: the unsigned release does not say that it is unsigned"; fail=1; }
toolkit_b=$(toolkit "$check/source")
case $toolkit_b in
  "$(realpath -m "$cache_b")"/*) ;;
  *) echo "FAIL: the second release used the toolkit in $toolkit_b, not one in $cache_b"; fail=1 ;;
esac
! grep -Fq "$toolkit_a" "$check/source/build-release/windows/CMakeCache.txt" ||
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

for name in $(result "$downloads/release" | sed -n 's/^  differs: //p'); do
  echo "FAIL: $name differs; diffoscope:"
  diffoscope --text "$out/$name.diffoscope.txt" "$a/dist/$name" "$check/check-1/files/$name" >/dev/null || true
  head -n 150 "$out/$name.diffoscope.txt"
  echo "(the whole report: $out/$name.diffoscope.txt)"
done
if [ $fail -eq 0 ]; then
  rm -rf "$home"
  echo "PASS: the signed release checks out against the source, from a toolkit with nothing of its build"
else
  echo "FAIL: the release's signatures or its check failed, or its toolkit holds something of its build (the check: $check)"
fi
exit $fail
