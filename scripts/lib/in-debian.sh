#!/usr/bin/env bash
# Runs a command as root in a clean Debian system of RELEASE (bookworm for
# Debian 12, trixie for 13) made for this run alone:
# a fresh copy of the tarball of scripts/lib/debian-root.sh, unpacked into a
# directory of its own under /var/tmp, entered in mount and PID namespaces of
# its own (pivot_root, so that / is a mount point there, as unshare and Orca's
# namespace need). Inside are a copy of the source tree at its own path, as a
# fresh checkout has it (its files, but for what git ignores: no build
# directory or npm tools of this machine's), which goes with the run, with
# BUILD_DIR (made if missing) as its build/ (default: a new empty
# directory that goes with the run too), /proc, /sys (read-only), a private
# /dev with /dev/pts and /dev/shm, a private /tmp, and this machine's resolver and the certificate
# authorities it adds to Debian's, so that apt and npm reach the archive and
# the registry. Root's compiler cache there (~/.cache/velmora/ccache) is
# this machine's ~/.cache/velmora/debianNN-ccache (NN the release's number),
# kept for the next run. The packages that apt downloads there are kept too,
# in ~/.cache/velmora/apt/RELEASE-WEEK (the week's, as the base systems are
# made afresh each week): the system's /var/cache/apt/archives starts with
# hard links to them (and, on a machine of the same release, to this
# machine's own downloads), and what it downloads is added when the command
# ends (on a machine of the same release, to this machine's own too). A
# copy of its own, not the shared folder, so that systems of two runs at
# once never meet on apt's lock there. The command runs in the source tree
# with a root login's plain environment; its status is the script's.
#
# Whatever happens, nothing stays mounted: every mount belongs to the
# namespace, which ends with the command, every process of the system with
# it. The copy is then removed, and never while anything is mounted in it:
# BUILD_DIR is never part of what is removed, and the source tree is not
# touched.
# Usage: scripts/lib/in-debian.sh RELEASE [--build BUILD_DIR] COMMAND [ARG...]   (as root)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)

if [ -n "${VELMORA_DEBIAN_ROOT:-}" ]; then
  # Inside the namespaces: mount what the system needs, then make it the root.
  root=$VELMORA_DEBIAN_ROOT build=$VELMORA_DEBIAN_BUILD tree=$VELMORA_DEBIAN_TREE
  ccache=$VELMORA_DEBIAN_CCACHE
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

usage="Usage: scripts/lib/in-debian.sh RELEASE [--build BUILD_DIR] COMMAND [ARG...]"
[ $# -gt 0 ] || { echo "$usage" >&2; exit 2; }
release=$1 build=""
shift
if [ "${1:-}" = --build ]; then
  mkdir -p "$2"
  build=$(realpath "$2")
  shift 2
fi
[ $# -gt 0 ] || { echo "$usage" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "in-debian.sh must run as root" >&2; exit 1; }
"$here/install-deps.sh" debian13 >&2
tarball=$("$here/debian-root.sh" "$release")
cache=${VELMORA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora}
archives=$cache/apt/$release-$(date -u +%G-W%V)
mkdir -p "$archives"

run=$(mktemp -d "/var/tmp/velmora-$release.XXXXXX")
child=""
system_archives=$run/root/var/cache/apt/archives
# The machine's own downloads serve a system of its release, and the other
# way round: this machine's apt finds what such a system downloaded.
same_release=0
[ "$release" != "$(. /etc/os-release && echo "$VERSION_CODENAME")" ] || same_release=1
# The packages the system downloaded, added to the kept ones (hard links,
# or copies where the two are on different file systems, never over a file
# that is there); older weeks' go.
# shellcheck disable=SC2317  # run by the trap
keep_packages() {
  exec 8>"$cache/apt/.lock"
  flock 8
  local deb dir keep=("$archives")
  [ "$same_release" -eq 0 ] || keep+=(/var/cache/apt/archives)
  for dir in "${keep[@]}"; do
    for deb in "$system_archives"/*.deb; do
      if [ -e "$deb" ] && [ ! -e "$dir/${deb##*/}" ]; then
        ln "$deb" "$dir/" 2>/dev/null || cp -n "$deb" "$dir/"
      fi
    done
  done
  find "$cache/apt" -mindepth 1 -maxdepth 1 -type d -name "$release-*" ! -path "$archives" \
    -exec rm -rf {} +
}
# shellcheck disable=SC2317  # run by the trap
cleanup() {
  status=$?
  # Killed, not asked: unshare passes a request on to the system's first
  # process, which as the first of its PID namespace ignores it.
  [ -z "$child" ] || { kill -KILL "$child" 2>/dev/null; wait "$child" 2>/dev/null; } || true
  if grep -qF " $run/" /proc/self/mountinfo; then
    echo "in-debian.sh: something is still mounted under $run; not removing it" >&2
    exit 1
  fi
  [ ! -d "$system_archives" ] || keep_packages || echo "in-debian.sh: the downloaded packages were not kept" >&2
  rm -rf --one-file-system "$run"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

mkdir "$run/root"
tar -xf "$tarball" -C "$run/root"
cp -L /etc/resolv.conf "$run/root/etc/resolv.conf"
ccache=$cache/debian$(sed -n 's/^VERSION_ID="\?\([0-9]*\).*/\1/p' "$run/root/etc/os-release")-ccache
mkdir -p "$ccache"
# The kept packages, and this machine's own where it runs the same release;
# apt keeps what it downloads (as apt-get does unless a configuration like
# Debian's container images' deletes them).
sources=("$archives")
[ "$same_release" -eq 0 ] || sources+=(/var/cache/apt/archives)
for dir in "${sources[@]}"; do
  find "$dir" -maxdepth 1 -name '*.deb' -exec cp -l -n -t "$system_archives" {} + 2>/dev/null ||
    find "$dir" -maxdepth 1 -name '*.deb' -exec cp -n -t "$system_archives" {} +
done
echo 'APT::Keep-Downloaded-Packages "true";' >"$run/root/etc/apt/apt.conf.d/90velmora-keep-packages"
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
VELMORA_DEBIAN_ROOT=$run/root VELMORA_DEBIAN_BUILD=$build VELMORA_DEBIAN_TREE=$run/tree \
  VELMORA_DEBIAN_CCACHE=$ccache \
  unshare --mount --propagation private --pid --fork --kill-child "$0" "$@" <&0 &
child=$!
wait "$child" && status=0 || status=$?
child=""
exit "$status"
