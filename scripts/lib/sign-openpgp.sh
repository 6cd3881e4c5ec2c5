#!/usr/bin/env bash
# Signs FILE with the OpenPGP key VELMORA_OPENPGP_KEY (a fingerprint in the
# keyring of GNUPGHOME): FILE.asc, an armoured detached signature, dated
# SOURCE_DATE_EPOCH, so that signing the same file again with the same key
# gives the same bytes (RSA and EdDSA signatures have no random part). A
# passphrase comes from the file VELMORA_OPENPGP_PASSWORD_FILE, if named.
# Usage: scripts/lib/sign-openpgp.sh FILE [OUT]   (default FILE.asc)
set -euo pipefail
file=$1 out=${2:-$1.asc}
: "${VELMORA_OPENPGP_KEY:?names no OpenPGP key}" "${SOURCE_DATE_EPOCH:?gives no date}"
passphrase=()
[ -z "${VELMORA_OPENPGP_PASSWORD_FILE:-}" ] ||
  passphrase=(--pinentry-mode loopback --passphrase-file "$VELMORA_OPENPGP_PASSWORD_FILE")
# gpg warns of the date it was given on standard error: shown only when it fails.
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
rm -f "$out"
gpg --batch --no-tty --yes --faked-system-time "$SOURCE_DATE_EPOCH!" "${passphrase[@]}" \
  --local-user "$VELMORA_OPENPGP_KEY!" --armor --detach-sign --output "$out" "$file" 2>"$errors" ||
  { cat "$errors" >&2; exit 1; }
