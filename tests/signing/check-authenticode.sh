#!/usr/bin/env bash
# Checks the Authenticode signature of each FILE: osslsigncode verifies it
# against the certificate authority CA.pem alone, it is dated EPOCH (the
# release's commit), it names the program and its web address, and the same
# file with one byte changed in its middle no longer verifies.
# Usage: check-authenticode.sh CA.pem EPOCH NAME URL FILE...
set -euo pipefail
ca=$1 epoch=$2 name=$3 url=$4
shift 4
export LC_ALL=C
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
pass() { echo "ok: $*"; }
failed() { echo "FAIL: $*"; fail=1; }
verify() { osslsigncode verify -CAfile "$ca" -in "$1" 2>&1; }
date=$(date -u -d "@$epoch" '+%b %e %H:%M:%S %Y GMT')
for file in "$@"; do
  label=$(basename "$(dirname "$file")")/$(basename "$file")
  [ -f "$file" ] || { failed "$label: no such file"; continue; }
  if verify "$file" >"$work/verify"; then
    pass "$label: the signature verifies against $(basename "$ca")"
  else
    failed "$label: the signature does not verify:"; tail -5 "$work/verify"
  fi
  signed=$(sed -n 's/^[[:space:]]*Signing time: //p' "$work/verify")
  [ "$signed" = "$date" ] && pass "$label: signed $signed, at the commit" ||
    failed "$label: signed '$signed', not at the commit ($date)"
  grep -q "Text description: $name\$" "$work/verify" && grep -q "URL description: $url\$" "$work/verify" &&
    pass "$label: the signature names $name and $url" || failed "$label: the signature does not name $name and $url"
  cp "$file" "$work/changed"
  offset=$(($(stat -c %s "$file") / 2))
  byte=$(od -An -tu1 -j "$offset" -N1 "$file")
  # The byte with its lowest bit flipped, written as an octal escape.
  printf "\\$(printf %03o $((byte ^ 1)))" | dd of="$work/changed" bs=1 seek="$offset" conv=notrunc status=none
  ! cmp -s "$file" "$work/changed" || { failed "$label: no byte changed"; continue; }
  verify "$work/changed" >/dev/null && failed "$label: with byte $offset changed, it still verifies" ||
    pass "$label: with byte $offset changed, it no longer verifies"
done
exit $fail
