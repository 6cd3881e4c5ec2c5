#!/usr/bin/env bash
# Debian's install test of the package, piuparts, in a clean Debian system of
# RELEASE (bookworm for Debian 12, trixie for 13) made from the archive by
# scripts/lib/debian-root.sh, from this machine's own apt sources: the
# package installed with what it depends on, purged, installed again, then
# purged with its dependencies. The system must be left as it was, but for
# what a dependency makes for itself (below), and piuparts' other checks
# must pass (no process left running, no broken symbolic link, no file of
# another package changed). Its log lands beside the package,
# piuparts-RELEASE.log.
#
# The piuparts of the release tested runs the test: Debian 12's cannot take
# a Debian 13 system's dependencies away again (there systemd-sysv is
# Protected, which apt removes only when told it may, and Debian 13's
# piuparts tells it). So on a machine of another release it runs inside a
# clean Debian 13 system (scripts/lib/in-debian13.sh), with this machine's
# base system as --base.
# Usage: tests/packaging/piuparts-deb.sh [--base TARBALL] RELEASE FILE.deb   (as root)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
tarball=""
if [ "${1:-}" = --base ]; then
  tarball=$(realpath "$2")
  shift 2
fi
[ $# -eq 2 ] || { echo "Usage: tests/packaging/piuparts-deb.sh [--base TARBALL] RELEASE FILE.deb" >&2; exit 2; }
release=$1 deb=$(realpath "$2")
log=$(dirname "$deb")/piuparts-$release.log
[ "$(id -u)" -eq 0 ] || { echo "piuparts-deb.sh must run as root (it makes systems)"; exit 1; }
[ -n "$tarball" ] || tarball=$("$source_dir/scripts/lib/debian-root.sh" "$release")

if [ "$release" != "$(. /etc/os-release && echo "$VERSION_CODENAME")" ]; then
  [ "$release" = trixie ] || { echo "piuparts-deb.sh: only trixie runs on another release's machine" >&2; exit 2; }
  inside=$(mktemp -d /var/tmp/velmora-piuparts.XXXXXX)
  trap 'rm -rf "$inside"' EXIT
  cp "$deb" "$inside/"
  ln "$tarball" "$inside/base.tar" 2>/dev/null || cp "$tarball" "$inside/base.tar"
  status=0
  "$source_dir/scripts/lib/in-debian13.sh" --build "$inside" tests/packaging/piuparts-deb.sh \
    --base build/base.tar "$release" "build/$(basename "$deb")" || status=$?
  cp "$inside/piuparts-$release.log" "$log" 2>/dev/null || true
  exit "$status"
fi
bash "$source_dir/scripts/lib/install-deps.sh" piuparts

# The base system unpacked, and piuparts' copy of it beside it (hard links:
# both go when the test ends).
scratch=$(mktemp -d /var/tmp/velmora-piuparts.XXXXXX)
trap 'rm -rf --one-file-system "$scratch"' EXIT
mkdir "$scratch/base" "$scratch/tmp"
tar -xf "$tarball" -C "$scratch/base"

# Directories that Debian's systemd makes for itself when it is installed
# (systemd-tmpfiles --create, from its tmpfiles.d) and leaves when it is
# purged. The package pulls it in through GTK's settings: dconf's service
# needs a session bus, dbus-user-session, which depends on systemd. Debian
# 13's piuparts reads the tmpfiles.d itself (systemd-tmpfiles --cat-config)
# and finds none of them left; Debian 12's must be told.
ignores=(
  --ignore=/root/.ssh/                # provision.conf: for keys passed in as credentials
  --ignore=/var/lib/private/          # systemd.conf: the state, cache and logs of
  --ignore=/var/cache/private/        #   services run with DynamicUser=
  --ignore=/var/log/private/
  --ignore=/var/lib/systemd/coredump/ # systemd.conf: systemd-coredump's store
  --ignore=/var/lib/systemd/pstore/   # systemd-pstore.conf: what the kernel left in pstore
)

rm -f "$log"
echo "piuparts on $release: $(basename "$deb")"
if ! piuparts --existing-chroot "$scratch/base" --hard-link --tmpdir "$scratch/tmp" \
       --distribution "$release" --keep-sources-list --install-purge-install "${ignores[@]}" \
       --log-file "$log" "$deb" >/dev/null 2>&1; then
  grep -E -A30 'ERROR: (FAIL:|Command failed)' "$log" | head -n 80
  echo "FAIL: piuparts on $release (its log: $log)"
  exit 1
fi
tail -n 1 "$log"
