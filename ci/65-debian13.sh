#!/usr/bin/env bash
# The release's package on Debian 13 (trixie), in clean Debian 13 systems
# made from Debian's archive (scripts/lib/in-debian.sh; the README's
# commands there are ci/05-newcomer-debian13.sh's):
#  - the Debian package that ci/60-deb-package.sh made here on Debian 12
#    (build/velmora_VERSION_amd64.deb): piuparts installs it, purges it and
#    installs it again in a clean Debian 13 and finds nothing left behind
#    (tests/packaging/piuparts-deb.sh); then, with the packages it depends on
#    and recommends, it is installed, started from its menu entry, checked
#    and removed by tests/packaging/test-installed-deb.sh; its screenshot
#    lands in build-debian13-deb/.
# And the package lists name packages of both releases
# (scripts/lib/check-package-names.sh, here and on Debian 13).
# Its directory starts empty each run and stays for a look afterwards.
# Usage: ci/65-debian13.sh [FILE.deb]   (as root; ci/60-deb-package.sh or packaging/build-deb.sh first)
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "ci/65-debian13.sh must run as root (it makes systems)"; exit 1; }
shopt -s nullglob
debs=(build/velmora_*_amd64.deb)
deb=${1:-${debs[0]:-build/velmora.deb}}
failed=0
took() { echo "=== $1 on Debian 13: $(($2 / 60)) min $(($2 % 60)) s"; }

# The package lists name packages of both releases.
scripts/lib/check-package-names.sh || failed=1

start=$SECONDS
rm -rf build-debian13-deb
mkdir build-debian13-deb
if [ -f "$deb" ]; then
  tests/packaging/piuparts-deb.sh trixie "$deb" || failed=1
  cp "$deb" build-debian13-deb/
  # What a user's "apt-get install ./FILE.deb" brings along is there before
  # test-installed-deb.sh, which installs nothing but the package itself.
  scripts/lib/in-debian.sh trixie --build build-debian13-deb bash -c '
    set -euo pipefail
    apt-get update -q >/dev/null
    scripts/lib/check-package-names.sh
    needs="$(dpkg-deb -f "$1" Depends), $(dpkg-deb -f "$1" Recommends)"
    echo "The package needs: $needs"
    DEBIAN_FRONTEND=noninteractive apt-get satisfy -y -q --no-install-recommends "$needs" >/dev/null
    tests/packaging/test-installed-deb.sh "$1"' debian13 "build/$(basename "$deb")" || failed=1
else
  echo "No package $deb: packaging/build-deb.sh makes it"
  failed=1
fi
took "the package built on Debian 12" $((SECONDS - start))
exit "$failed"
