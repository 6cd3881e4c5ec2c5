#!/usr/bin/env bash
# The Debian package, checked as Debian checks its own:
#  - reprotest builds it twice with packaging/build-deb.sh, which checks what
#    it built, each time from a copy of the source tree (its files as git's
#    index and the untracked ones give them, dated by the last commit): the
#    second time at another path, in another locale (et_EE.UTF-8, French
#    messages), later (faketime), with its directories read in another
#    order (disorderfs), as another user and group (velmora-builder, made
#    if missing), with another host and domain name, home, zone, umask,
#    kernel name, number of processors, environment and PATH. The two
#    packages must be the same bytes; the first lands in build/
#    (build/velmora_1.1_amd64.deb) for the later stages (ci/65-debian13.sh);
#  - piuparts installs it, purges it and installs it again in a clean Debian
#    12 and finds nothing left behind (tests/packaging/piuparts-deb.sh;
#    ci/65-debian13.sh does the same in Debian 13);
#  - tests/packaging/test-installed-deb.sh installs it on this machine,
#    starts it from its menu entry, checks its window and icon and purges it
#    (it refuses where that would change anything else on the machine).
# Usage: ci/60-deb-package.sh   (as root)
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "ci/60-deb-package.sh must run as root (it installs the package)"; exit 1; }
bash scripts/lib/install-deps.sh build test package reprotest
deb=velmora_1.1_$(dpkg --print-architecture).deb
took() { echo "=== $1: $(($2 / 60)) min $(($2 % 60)) s"; }

# The second build's user, a system account of its own. reprotest becomes
# it, and root, with sudo, through tests/packaging/reprotest-path/sudo on
# Debian 12; the host and domain name change in a UTS namespace that sudo
# enters. The second build's French reaches the build, not the words that
# its checks read: those ask for the C locale themselves.
user=velmora-builder
id "$user" >/dev/null 2>&1 || useradd --system --user-group --home-dir /nonexistent "$user" ||
  id "$user" >/dev/null
start=$SECONDS
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
store=$(mktemp -d)
trap 'rm -rf "$store"' EXIT
mapfile -t files < <(git ls-files --cached --others --exclude-standard |
  while read -r file; do [ ! -e "$file" ] || echo "$file"; done)
PATH=$PWD/tests/packaging/reprotest-path:$PATH \
  reprotest --verbosity=1 --store-dir "$store/builds" --source-pattern "${files[*]}" \
  --vary="user_group.available+=$user:$user,domain_host.use_sudo=1" \
  -c packaging/build-deb.sh . "build/$deb"
mkdir -p build
cp "$store/builds/control/source-root/build/$deb" "build/$deb"
took "reprotest" $((SECONDS - start))

start=$SECONDS
tests/packaging/piuparts-deb.sh bookworm "build/$deb"
took "piuparts on Debian 12" $((SECONDS - start))

tests/packaging/test-installed-deb.sh "build/$deb"
