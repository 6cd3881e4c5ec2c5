#!/usr/bin/env bash
# Runs a command as root in a clean Debian 13 system made for this run alone:
# a fresh copy of the tarball of scripts/lib/debian-root.sh, unpacked into a
# directory of its own under /var/tmp, entered in mount and PID namespaces of
# its own (pivot_root, so that / is a mount point there, as unshare and Orca's
# namespace need). Inside are a copy of the source tree at its own path, as a
# fresh checkout has it (its files, but for what git ignores: no build
# directory or npm tools of this machine's), which goes with the run, with
# BUILD_DIR as its build/ (default: a new empty directory that goes with
# the run too), /proc, /sys (read-only), a private /dev with /dev/pts and
# /dev/shm, a private /tmp, and this machine's resolver and the certificate
# authorities it adds to Debian's, so that apt and npm reach the archive and
# the registry. Root's compiler cache there (~/.cache/velmora/ccache) is
# this machine's ~/.cache/velmora/debian13-ccache, kept for the next run. The
# command runs in the source tree with a root login's plain environment; its
# status is the script's.
#
# Whatever happens, nothing stays mounted: every mount belongs to the
# namespace, which ends with the command, every process of the system with
# it. The copy is then removed, and never while anything is mounted in it:
# BUILD_DIR is never part of what is removed, and the source tree is not
# touched.
# Usage: scripts/lib/in-debian13.sh [--build BUILD_DIR] COMMAND [ARG...]   (as root)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)

if [ -n "${VELMORA_DEBIAN13_ROOT:-}" ]; then
  # Inside the namespaces: mount what the system needs, then make it the root.
  root=$VELMORA_DEBIAN13_ROOT build=$VELMORA_DEBIAN13_BUILD tree=$VELMORA_DEBIAN13_TREE
  ccache=$VELMORA_DEBIAN13_CCACHE
  mount --bind "$root" "$root"
  mount -t proc -o nosuid,nodev,noexec proc "$root/proc"
  mount --bind -o ro /sys "$root/sys"
  mount -t tmpfs -o mode=755,nosuid tmpfs "$root/dev"
  for device in null zero full random urandom tty; do
    touch "$root/dev/$device"
    mount --bind "/dev/$device" "$root/dev/$device"
  done
  mkdir "$root/dev/pts" "$root/dev/shm"
  mount -t devpts -o newinstance,ptmxmode=0666,mode=620,gid=5,nosuid,noexec devpts "$root/dev/pts"
  mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm"
  ln -s pts/ptmx "$root/dev/ptmx"
  ln -s /proc/self/fd "$root/dev/fd"
  for fd in 0:stdin 1:stdout 2:stderr; do ln -s "/proc/self/fd/${fd%%:*}" "$root/dev/${fd#*:}"; done
  mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/tmp"
  mkdir -p "$root$source_dir"
  mount --bind "$tree" "$root$source_dir"
  mount --bind "$build" "$root$source_dir/build"
  mkdir -p "$root/root/.cache/velmora/ccache"
  mount --bind "$ccache" "$root/root/.cache/velmora/ccache"
  mkdir "$root/.host"
  cd "$root"
  pivot_root . .host
  umount -l /.host
  rmdir /.host
  cd "$source_dir"
  exec env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root USER=root LOGNAME=root SHELL=/bin/bash TERM="${TERM:-dumb}" "$@"
fi

build=""
if [ "${1:-}" = --build ]; then
  build=$(realpath "$2")
  shift 2
fi
[ $# -gt 0 ] || { echo "Usage: scripts/lib/in-debian13.sh [--build BUILD_DIR] COMMAND [ARG...]" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "in-debian13.sh must run as root" >&2; exit 1; }
"$here/install-deps.sh" debian13 >&2
tarball=$("$here/debian-root.sh" trixie)
ccache=${VELMORA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora}/debian13-ccache
mkdir -p "$ccache"

run=$(mktemp -d /var/tmp/velmora-debian13.XXXXXX)
child=""
# shellcheck disable=SC2317  # run by the trap
cleanup() {
  status=$?
  # Killed, not asked: unshare passes a request on to the system's first
  # process, which as the first of its PID namespace ignores it.
  [ -z "$child" ] || { kill -KILL "$child" 2>/dev/null; wait "$child" 2>/dev/null; } || true
  if grep -qF " $run/" /proc/self/mountinfo; then
    echo "in-debian13.sh: something is still mounted under $run; not removing it" >&2
    exit 1
  fi
  rm -rf --one-file-system "$run"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

mkdir "$run/root"
tar -xf "$tarball" -C "$run/root"
cp -L /etc/resolv.conf "$run/root/etc/resolv.conf"
# The certificate authorities this machine adds to Debian's (a proxy's that
# its network needs, say), which the system's own take in as ca-certificates
# comes: npm reaches the registry through the same network.
[ ! -d /usr/local/share/ca-certificates ] ||
  cp -R /usr/local/share/ca-certificates/. "$run/root/usr/local/share/ca-certificates/"
[ -n "$build" ] || { build=$run/build; mkdir "$build"; }
mkdir "$run/tree"
git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
  (cd "$source_dir" && tar --null --no-recursion --ignore-failed-read -T - -cf - 2>/dev/null) |
  tar -xf - -C "$run/tree"
# The place where BUILD_DIR is mounted.
mkdir -p "$run/tree/build"

# unshare ends the system's every process when the command ends, or when
# unshare itself is ended. It runs in the background, so that a signal to
# this script ends it at once, with the script's own input (a shell inside
# reads the terminal).
VELMORA_DEBIAN13_ROOT=$run/root VELMORA_DEBIAN13_BUILD=$build VELMORA_DEBIAN13_TREE=$run/tree \
  VELMORA_DEBIAN13_CCACHE=$ccache \
  unshare --mount --propagation private --pid --fork --kill-child "$0" "$@" <&0 &
child=$!
wait "$child" && status=0 || status=$?
child=""
exit "$status"
