#!/usr/bin/env bash
# Checks the publisher's keys that scripts/release.sh --sign signs with,
# before anything is built: the OpenPGP key VELMORA_OPENPGP_KEY must be a
# fingerprint whose secret key is in the keyring and signs (a trial
# signature, which also tries its passphrase), and the PKCS#12 file
# VELMORA_AUTHENTICODE_PKCS12 must open with the password in
# VELMORA_AUTHENTICODE_PASSWORD_FILE and hold a key and a certificate for
# code signing. Says which key is missing or wrong, and fails, if any is.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fail=0
wrong() { echo "release: --sign: $*" >&2; fail=1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$here/c-locale.sh"

key=${VELMORA_OPENPGP_KEY:-}
keyring=${GNUPGHOME:-~/.gnupg}
if [ -z "$key" ]; then
  wrong "VELMORA_OPENPGP_KEY is not set: the fingerprint of the OpenPGP signing key"
elif ! [[ $key =~ ^[0-9A-Fa-f]{40}$ ]]; then
  wrong "VELMORA_OPENPGP_KEY '$key' is not a fingerprint (40 hexadecimal digits)"
elif ! gpg --batch --no-tty --list-secret-keys --with-colons -- "$key" >/dev/null 2>&1; then
  wrong "VELMORA_OPENPGP_KEY: no secret key $key in the keyring of $keyring"
elif ! echo "trial" >"$work/trial" ||
     ! SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(date +%s)} "$here/sign-openpgp.sh" "$work/trial" 2>"$work/gpg"; then
  wrong "VELMORA_OPENPGP_KEY: the key $key does not sign: $(tail -1 "$work/gpg")"
fi

p12=${VELMORA_AUTHENTICODE_PKCS12:-} password=${VELMORA_AUTHENTICODE_PASSWORD_FILE:-}
if [ -z "$p12" ]; then
  wrong "VELMORA_AUTHENTICODE_PKCS12 is not set: the PKCS#12 file with the code-signing certificate and key"
elif [ ! -r "$p12" ]; then
  wrong "VELMORA_AUTHENTICODE_PKCS12: no such file $p12"
elif [ -z "$password" ]; then
  wrong "VELMORA_AUTHENTICODE_PASSWORD_FILE is not set: the file with the password of $p12"
elif [ ! -r "$password" ]; then
  wrong "VELMORA_AUTHENTICODE_PASSWORD_FILE: no such file $password"
elif ! openssl pkcs12 -in "$p12" -passin "file:$password" -nodes -out "$work/p12.pem" 2>/dev/null; then
  wrong "VELMORA_AUTHENTICODE_PKCS12: $p12 does not open with the password in $password (or is no PKCS#12 file)"
elif ! grep -q 'PRIVATE KEY-----' "$work/p12.pem"; then
  wrong "VELMORA_AUTHENTICODE_PKCS12: $p12 holds no private key"
elif ! openssl pkcs12 -in "$p12" -passin "file:$password" -nokeys -clcerts 2>/dev/null |
       openssl x509 -noout -ext extendedKeyUsage 2>/dev/null | grep -q 'Code Signing'; then
  wrong "VELMORA_AUTHENTICODE_PKCS12: the certificate in $p12 is not for code signing (extendedKeyUsage codeSigning)"
fi
exit $fail
