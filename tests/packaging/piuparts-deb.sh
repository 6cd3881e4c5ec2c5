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
# Usage: tests/packaging/piuparts-deb.sh RELEASE FILE.deb   (as root)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 2 ] || { echo "Usage: tests/packaging/piuparts-deb.sh RELEASE FILE.deb" >&2; exit 2; }
release=$1 deb=$(realpath "$2")
log=$(dirname "$deb")/piuparts-$release.log
[ "$(id -u)" -eq 0 ] || { echo "piuparts-deb.sh must run as root (it makes systems)"; exit 1; }
bash "$here/../../scripts/lib/install-deps.sh" piuparts
tarball=$("$here/../../scripts/lib/debian-root.sh" "$release")

# The base system unpacked, and piuparts' copy of it beside it (hard links:
# both go when the test ends).
scratch=$(mktemp -d /var/tmp/velmora-piuparts.XXXXXX)
trap 'rm -rf --one-file-system "$scratch"' EXIT
mkdir "$scratch/base" "$scratch/tmp"
tar -xf "$tarball" -C "$scratch/base"

# Directories that Debian's systemd makes for itself when it is installed
# (systemd-tmpfiles --create, from its tmpfiles.d) and leaves when it is
# purged. The package pulls it in through GTK's settings: dconf's service
# needs a session bus, dbus-user-session, which depends on systemd.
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
  grep -E -A30 '(ERROR|FAIL):' "$log" | head -n 80
  echo "FAIL: piuparts on $release (its log: $log)"
  exit 1
fi
tail -n 1 "$log"
