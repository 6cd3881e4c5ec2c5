#!/usr/bin/env bash
# Installs the Debian packages of the named groups (build, test, ...) that are
# not yet installed. A group named GROUP:ARCH installs its packages for the
# Debian architecture ARCH (for example target:arm64), and adds ARCH to
# dpkg's architectures first if it is not one of them.
# Usage: scripts/lib/install-deps.sh build [test ...] [GROUP:ARCH ...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/debian-packages.sh"
# Reads apt-get's words, and upper-cases group names as in the C locale.
source "$here/c-locale.sh"

wanted=() architectures=()
for request in "$@"; do
  group=${request%%:*} arch=""
  [ "$group" = "$request" ] || arch=${request#*:}
  group=${group//-/_}
  var="PACKAGES_${group^^}[@]"
  for pkg in "${!var}"; do wanted+=("$pkg${arch:+:$arch}"); done
  [ -z "$arch" ] || architectures+=("$arch")
done

missing=()
for pkg in "${wanted[@]}"; do
  # Installed, if perhaps with a trigger still to run for another install.
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null |
    grep -Eq "ok (installed|triggers-pending|triggers-awaited)$" || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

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
echo "Installing: ${missing[*]}"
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
# The services of SERVICES_KEPT_OFF that this install brings do not start as
# their packages install (a policy-rc.d for the install's time, where the
# machine has none), and are disabled after it, their systemd units and
# their init scripts, with the essential init-system-helpers' tools as the
# packages' own scripts use them (deb-systemd-helper works only for the
# package that dpkg would name to it), whether or not systemd is installed:
# the tests start the programs themselves, on ports of their own.
coming=()
for service in "${SERVICES_KEPT_OFF[@]}"; do
  [ -e "/lib/systemd/system/$service.service" ] || [ -e "/etc/init.d/$service" ] || coming+=("$service")
done
policy=/usr/sbin/policy-rc.d
if [ ${#coming[@]} -gt 0 ] && [ ! -e $policy ]; then
  trap '$as_root rm -f $policy' EXIT
  printf '#!/bin/sh\n# scripts/lib/install-deps.sh of Velmora, while it installs: %s do not start.\nfor word; do case ${word%%.service} in %s) exit 101 ;; esac; done\n' \
         "${coming[*]}" "$(IFS='|'; echo "${coming[*]}")" | $as_root tee $policy >/dev/null
  $as_root chmod 755 $policy
fi
$as_root DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -q --no-install-recommends "${missing[@]}"
for service in "${coming[@]}"; do
  unit=/lib/systemd/system/$service.service
  if [ -e "$unit" ]; then
    # Packages ship units in /lib or, from Debian 13 on, /usr/lib: the
    # same file on a merged /usr, under either name in dpkg's list.
    owner=$(dpkg-query -S "*/systemd/system/$service.service" | head -n 1)
    $as_root DPKG_MAINTSCRIPT_PACKAGE="${owner%%:*}" deb-systemd-helper disable "$service.service"
  fi
  if [ -e "/etc/init.d/$service" ]; then
    $as_root update-rc.d "$service" disable
  fi
done
