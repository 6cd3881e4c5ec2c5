#!/usr/bin/env bash
# Makes a clean, minimal Debian system of RELEASE (default trixie, Debian
# 13) from Debian's archive with mmdebstrap (variant minbase: the essential
# and required packages and apt), from the mirrors of this machine's own apt
# sources, and keeps it as a tarball in
# ${VELMORA_CACHE:-~/.cache/velmora}/debian/, keyed by the release, the
# package set, the mirrors and the week: later runs of the same week find it
# there and take no time, and the next week's first run makes it afresh
# from the archive's packages of then, so that what apt must bring up to
# date in it stays small.
# Prints the tarball's path as its only line of standard output;
# scripts/lib/in-debian.sh runs commands in a fresh copy of one,
# tests/packaging/piuparts-deb.sh tests the package in bookworm's and
# trixie's.
# Usage: scripts/lib/debian-root.sh [RELEASE]   (as root)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# The sources, and so the key, sorted alike in every language.
source "$here/c-locale.sh"
release=${1:-trixie} variant=minbase
cache=${VELMORA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora}/debian
log() { echo "debian-root: $*" >&2; }

# The same suites of the release (the release, its updates, its security
# updates) from the mirrors this machine takes its own release from.
host=$(. /etc/os-release && echo "$VERSION_CODENAME")
sources=()
while read -r suite uri; do
  case $suite in
    "$host" | "$host"-updates | "$host"-security) sources+=("deb ${uri%/} $release${suite#"$host"} main") ;;
  esac
done < <(apt-get indextargets --format '$(RELEASE) $(REPO_URI)' 'Identifier: Packages' | sort -u)
[ ${#sources[@]} -gt 0 ] || sources=("deb http://deb.debian.org/debian $release main")

# The system is the same wherever it is made: no file of this machine's
# (mmdebstrap copies its resolver configuration and host name; the runner
# gives the resolver's). As in Debian's own container images, a package's
# installation starts no service, and dpkg does not wait for each file to
# reach the disk: the system lives for one run. Nor does man-db index the
# manual pages after each installation (man still finds them).
hooks=(
  --skip=chroot/policy-rc.d
  --customize-hook='rm -f "$1/etc/resolv.conf" "$1/etc/hostname"'
  --customize-hook='printf "#!/bin/sh\nexit 101\n" >"$1/usr/sbin/policy-rc.d" && chmod 755 "$1/usr/sbin/policy-rc.d"'
  --customize-hook='echo force-unsafe-io >"$1/etc/dpkg/dpkg.cfg.d/unsafe-io"'
  --customize-hook='echo "man-db man-db/auto-update boolean false" | chroot "$1" debconf-set-selections'
)
key=$(printf '%s\n' "$release" "$variant" "${sources[@]}" "${hooks[@]}" "$(date -u +%G-W%V)" |
  sha256sum | cut -c1-12)
tarball=$cache/$release-$variant-$key.tar

if [ ! -f "$tarball" ]; then
  [ "$(id -u)" -eq 0 ] || { log "must run as root (it makes a system's files)"; exit 1; }
  bash "$here/install-deps.sh" debian13 >&2
  mkdir -p "$cache"
  exec 9>"$cache/.lock"
  flock 9
  if [ ! -f "$tarball" ]; then
    log "making $tarball from: ${sources[*]}"
    rm -f "$cache/$release"-*.tar "$cache"/*.partial
    mmdebstrap --quiet --mode=root --variant="$variant" --format=tar "${hooks[@]}" \
      "$release" "$tarball.partial" "${sources[@]}" >&2
    mv "$tarball.partial" "$tarball"
  fi
fi
echo "$tarball"
