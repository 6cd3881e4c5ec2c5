#!/usr/bin/env bash
# Gives a Windows program (a PE file) its Authenticode signature, in place:
# the build's hook for Velmora.exe, the uninstaller and the installer (ROLE
# program, uninstaller or installer). Two ways, by the environment:
#   VELMORA_AUTHENTICODE_PKCS12, VELMORA_AUTHENTICODE_PASSWORD_FILE
#       signs with SHA-256 with the key and certificates of the PKCS#12 file,
#       whose password is read from the file (never given on a command
#       line), dated SOURCE_DATE_EPOCH, so that the same file signed again
#       gives the same bytes; with NAME and URL in the signature, and a time
#       stamp of the RFC 3161 server VELMORA_TIMESTAMP_URL if one is named.
#   VELMORA_AUTHENTICODE_SIGNATURES=DIRECTORY
#       attaches the signature DIRECTORY/ROLE.pem that was taken from a signed
#       file (scripts/check-release.sh), or leaves the file unsigned if there
#       is none or it does not fit: the file is then the signed one byte for
#       byte if it was made from the same source.
# Usage: sign.sh ROLE FILE NAME URL
set -euo pipefail
role=$1 file=$2 name=$3 url=$4
signed=$file.signed
rm -f "$signed"
if [ -n "${VELMORA_AUTHENTICODE_SIGNATURES:-}" ]; then
  signature=$VELMORA_AUTHENTICODE_SIGNATURES/$role.pem
  if [ ! -e "$signature" ]; then
    echo "sign: no signature for the $role: $(basename "$file") left unsigned"
    exit 0
  fi
  # osslsigncode checks the signature it attaches against a trusted chain;
  # what is trusted here is the chain that the signature carries (the check
  # is of the bytes, not of the publisher), beside the system's authorities.
  chain=$VELMORA_AUTHENTICODE_SIGNATURES/$role.chain.pem
  { cat /etc/ssl/certs/ca-certificates.crt 2>/dev/null || true
    openssl pkcs7 -print_certs -in "$signature"; } >"$chain"
  # A signature that does not fit the file (not made from the same bytes)
  # leaves the file unsigned, as a file with no signature.
  if ! osslsigncode attach-signature -sigin "$signature" -CAfile "$chain" \
       -in "$file" -out "$signed" >"$signed.log" 2>&1; then
    echo "sign: the signature of the $role does not fit: $(basename "$file") left unsigned"
    rm -f "$signed" "$signed.log"
    exit 0
  fi
else
  : "${VELMORA_AUTHENTICODE_PKCS12:?names no PKCS#12 file to sign with}"
  : "${VELMORA_AUTHENTICODE_PASSWORD_FILE:?names no file with the password of the PKCS#12 file}"
  : "${SOURCE_DATE_EPOCH:?gives no date for the signature}"
  timestamp=()
  [ -z "${VELMORA_TIMESTAMP_URL:-}" ] || timestamp=(-ts "$VELMORA_TIMESTAMP_URL")
  osslsigncode sign -pkcs12 "$VELMORA_AUTHENTICODE_PKCS12" \
    -readpass "$VELMORA_AUTHENTICODE_PASSWORD_FILE" -h sha256 -n "$name" -i "$url" \
    -time "$SOURCE_DATE_EPOCH" "${timestamp[@]}" -in "$file" -out "$signed" >"$signed.log" 2>&1 ||
    { cat "$signed.log" >&2; echo "sign: cannot sign $file" >&2; exit 1; }
fi
rm -f "$signed.log"
mv "$signed" "$file"
echo "sign: $(basename "$file") signed ($role)"
