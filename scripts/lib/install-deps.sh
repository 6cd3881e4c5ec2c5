#!/usr/bin/env bash
# Installs the Debian packages of the named groups (build, test, ...) that are
# not yet installed. A group named GROUP:ARCH installs its packages for the
# Debian architecture ARCH (for example target:arm64), and adds ARCH to
# dpkg's architectures first if it is not one of them. The packages come
# without what they recommend, but for the groups of WITH_RECOMMENDS.
# Usage: scripts/lib/install-deps.sh build [test ...] [GROUP:ARCH ...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/debian-packages.sh"

wanted=() recommending=() architectures=()
for request in "$@"; do
  group=${request%%:*} arch=""
  [ "$group" = "$request" ] || arch=${request#*:}
  var="PACKAGES_${group//-/_}[@]"
  var=${var^^}
  for pkg in "${!var}"; do
    if [[ " ${WITH_RECOMMENDS[*]} " == *" $group "* ]]; then
      recommending+=("$pkg${arch:+:$arch}")
    else
      wanted+=("$pkg${arch:+:$arch}")
    fi
  done
  [ -z "$arch" ] || architectures+=("$arch")
done

not_installed() {  # PACKAGE...: prints those that are not installed
  local pkg
  for pkg in "$@"; do
    # Installed, if perhaps with a trigger still to run for another install.
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null |
      grep -Eq "ok (installed|triggers-pending|triggers-awaited)$" || echo "$pkg"
  done
}
mapfile -t missing < <(not_installed "${wanted[@]}")
mapfile -t missing_recommending < <(not_installed "${recommending[@]}")
[ ${#missing[@]} -eq 0 ] && [ ${#missing_recommending[@]} -eq 0 ] && exit 0

# As root directly, otherwise through sudo, which passes on the variables
# it is given (env_reset drops those of the caller's environment).
as_root="env"
[ "$(id -u)" -eq 0 ] || as_root="sudo"
for arch in "${architectures[@]}"; do
  if [ "$arch" != "$(dpkg --print-architecture)" ] &&
     ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    echo "Adding the architecture $arch to dpkg"
    $as_root dpkg --add-architecture "$arch"
  fi
done
# The package lists' lock is not one that DPkg::Lock::Timeout waits for:
# while another apt-get holds it, try again.
for ((try = 1; ; try++)); do
  if log=$($as_root apt-get -o DPkg::Lock::Timeout=900 update -q 2>&1); then break; fi
  if [ "$try" -ge 90 ] || ! grep -q 'Could not get lock' <<<"$log"; then
    echo "$log"
    exit 1
  fi
  sleep 10
done
apt_install() {  # --no-install-recommends|--install-recommends PACKAGE...
  [ $# -gt 1 ] || return 0
  echo "Installing ($1): ${*:2}"
  $as_root DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -q "$@"
}
apt_install --no-install-recommends "${missing[@]}"
apt_install --install-recommends "${missing_recommending[@]}"
