#!/usr/bin/env bash
# Makes a signer's throwaway keys in DIRECTORY, for the tests of signed
# releases; nothing outside it is read or written:
#   gnupg/              a GnuPG home with an Ed25519 signing key, no passphrase
#   openpgp-fingerprint its fingerprint (VELMORA_OPENPGP_KEY)
#   openpgp-public.asc  its public key, as a publisher would publish it
#   ca.pem              a certificate authority (what Windows would trust)
#   codesign.p12        a code-signing certificate of that authority, with its
#                       key and the chain, protected by the password in
#   password            (VELMORA_AUTHENTICODE_PKCS12, ..._PASSWORD_FILE)
#   codesign.pem        the code-signing certificate alone, as a publisher
#                       would publish it beside the public key
# The keys are the publisher's, "Velmora Test Publisher" of the authority
# "Velmora Test Authority", or those of the SIGNER and AUTHORITY named: a
# second signer's, unrelated to the first (keys of its own, another
# authority), for the tests that a check names whose signatures it finds.
# Both keys and the certificates date from 2001, so that they are older than
# any commit they sign (a signature is dated at the release's commit, and
# GnuPG refuses a key younger than its signature), and are valid until 2099.
# The certificates' keys are RSA: their signatures (PKCS#1 v1.5) are the same
# bytes each time, as Ed25519's are.
# Usage: make-test-keys.sh DIRECTORY [SIGNER AUTHORITY]
set -euo pipefail
dir=$(realpath -m "$1")
signer=${2:-Velmora Test Publisher} authority=${3:-Velmora Test Authority}
mkdir -p "$dir/gnupg"
chmod 700 "$dir/gnupg"
export GNUPGHOME=$dir/gnupg

gpg_() { gpg --batch --quiet --no-tty --faked-system-time '20010101T000000!' "$@"; }
gpg_ --passphrase '' --quick-gen-key "$signer <signer@example.org>" ed25519 sign never \
  2>/dev/null
gpg_ --list-secret-keys --with-colons 2>/dev/null | awk -F: '/^fpr:/ { print $10; exit }' >"$dir/openpgp-fingerprint"
gpg_ --armor --export "$(cat "$dir/openpgp-fingerprint")" 2>/dev/null >"$dir/openpgp-public.asc"
gpgconf --kill gpg-agent

# The authority and the leaf, with openssl ca for dates of their own.
ca=$dir/ca
mkdir -p "$ca"
: >"$ca/index.txt"
cat >"$ca/openssl.cnf" <<CNF
[ca]
default_ca = test_ca
[test_ca]
database = $ca/index.txt
new_certs_dir = $ca
serial = $ca/serial
default_md = sha256
policy = any
unique_subject = no
email_in_dn = no
[any]
commonName = supplied
[root]
basicConstraints = critical, CA:true
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[leaf]
basicConstraints = critical, CA:false
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
CNF
echo 01 >"$ca/serial"
ssl_ca() {  # CSR OUT EXTENSIONS [ca options...]
  local csr=$1 out=$2 ext=$3
  shift 3
  openssl ca -batch -notext -config "$ca/openssl.cnf" -extensions "$ext" \
    -startdate 20010101000000Z -enddate 20991231235959Z -in "$csr" -out "$out" "$@" 2>/dev/null
}
openssl req -new -newkey rsa:2048 -nodes -subj "/CN=$authority" \
  -keyout "$ca/ca.key" -out "$ca/ca.csr" 2>/dev/null
ssl_ca "$ca/ca.csr" "$dir/ca.pem" root -selfsign -keyfile "$ca/ca.key"
openssl req -new -newkey rsa:2048 -nodes -subj "/CN=$signer" \
  -keyout "$ca/leaf.key" -out "$ca/leaf.csr" 2>/dev/null
ssl_ca "$ca/leaf.csr" "$dir/codesign.pem" leaf -cert "$dir/ca.pem" -keyfile "$ca/ca.key"
openssl rand -hex 16 >"$dir/password"
openssl pkcs12 -export -inkey "$ca/leaf.key" -in "$dir/codesign.pem" -certfile "$dir/ca.pem" \
  -passout "file:$dir/password" -out "$dir/codesign.p12"
