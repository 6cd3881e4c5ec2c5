#!/usr/bin/env bash
# Installs the Debian packages of the named groups (build, test, ...) that are
# not yet installed. Usage: scripts/install-deps.sh build [test ...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/debian-packages.sh"

wanted=()
for group in "$@"; do
  var="PACKAGES_${group^^}[@]"
  wanted+=("${!var}")
done

missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed" || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get -o DPkg::Lock::Timeout=900 update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -q --no-install-recommends "${missing[@]}"
