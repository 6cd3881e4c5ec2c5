#!/usr/bin/env bash
# Checks a Debian package of Velmora: its control fields, the modes of its
# archive's members, its files (their paths, no trace of the build tree),
# with --hardened the program's hardening and that of each object that went
# into it (check-objects.py), and lintian, which checks the rest of what
# Debian asks of a package's contents: owners, modes, a stripped program, an
# architecture that is the program's. FILE.deb lies in the build directory
# that made it.
# Usage: check-deb.sh [--hardened] FILE.deb
#        check-deb.sh [--hardened] --package BUILD_DIR   (packages the build
#                                  into a scratch directory first)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
id=org.velmora.Velmora
source "$source_dir/scripts/lib/c-locale.sh"

source "$(dirname "$0")/require-tools.sh"
require_tools dpkg-deb dpkg-shlibdeps lintian ar
hardened=0
if [ "$1" = --hardened ]; then
  hardened=1
  shift
  require_tools hardening-check python3
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if [ "$1" = --package ]; then
  build=$(cd "$2" && pwd)
  # As packaging/build-deb.sh makes it: the archive's members take the mode
  # of the files that cpack writes.
  umask 022
  if ! out=$(cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" 2>&1); then
    echo "$out"
    echo "FAIL: cpack could not make the package"
    exit 1
  fi
  deb=$(echo "$scratch"/out/velmora_*.deb)
else
  deb=$1
  build=$(cd "$(dirname "$deb")" && pwd)
fi
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = velmora ] || fail "package name is $(field Package)"
[ "$(field Version)" = 1.1 ] || fail "version is $(field Version)"
[ "$(field Maintainer)" = "The Velmora developers <velmora@example.org>" ] ||
  fail "maintainer is $(field Maintainer)"
[ "$(field Recommends)" = fonts-liberation ] || fail "recommends $(field Recommends)"
# Found by dpkg-shlibdeps: the wxWidgets GTK runtime with a version bound
# (libwxgtk3.2-1 on Debian 12, libwxgtk3.2-1t64 on 13, renamed with the
# change to a 64-bit time_t).
grep -Eq '(^|, )libwxgtk3\.2-[0-9]+(t64)? \(>= [^)]+\)' <<<"$(field Depends)" ||
  fail "no versioned dependency on the wxWidgets GTK runtime: $(field Depends)"
description=$(field Description)
[ "$(head -n1 <<<"$description")" = "DC resistance calculator for PCB copper traces" ] ||
  fail "synopsis is: $(head -n1 <<<"$description")"
[ "$(wc -l <<<"$description")" -ge 4 ] || fail "the long description is missing"
grep -Eq '^ +[0-9]+ bytes, +[0-9]+ lines +md5sums' <<<"$(dpkg-deb -I "$deb")" || fail "no md5sums"

# The archive's members as dpkg-deb writes them (lintian does not look):
# rw-r--r--, whatever the umask of the build.
members=$(ar tv "$deb" | awk '{ print $1, $NF }')
[ "$members" = "rw-r--r-- debian-binary
rw-r--r-- control.tar.gz
rw-r--r-- data.tar.gz" ] || fail "archive members: ${members//$'\n'/, }"

# Contents: the installed files under /usr, and no path from the build
# machine.
contents=$(dpkg-deb -c "$deb")
files=$(awk '$1 !~ /^d/ { print $6 }' <<<"$contents" | LC_ALL=C sort)
expected="./usr/bin/velmora
./usr/share/applications/$id.desktop
./usr/share/doc/velmora/changelog.gz
./usr/share/doc/velmora/copyright
./usr/share/icons/hicolor/128x128/apps/$id.png
./usr/share/icons/hicolor/256x256/apps/$id.png
./usr/share/icons/hicolor/32x32/apps/$id.png
./usr/share/icons/hicolor/64x64/apps/$id.png
./usr/share/man/man1/velmora.1.gz
./usr/share/metainfo/$id.metainfo.xml"
diff <(echo "$expected") <(echo "$files") || fail "package files differ (< expected, > packaged)"
dpkg-deb -x "$deb" "$scratch/root"
program=$scratch/root/usr/bin/velmora
# lintian holds the package's architecture to that of its program (a cross
# build's target, not this machine).
machine=$(field Architecture)
# A hardened program (cmake/VelmoraHardening.cmake): hardening-check finds
# every protection that it can see in a program. Not its "Fortify Source
# functions": it reads a program without any fortified call as unprotected,
# and the program has none to fortify (its only calls of memcpy, memmove and
# wmemcpy are the standard library's string copies into buffers whose size
# is known only at run time; tests/hardening shows _FORTIFY_SOURCE at work
# instead). Its "Control flow integrity" reads x86's IBT and SHSTK marks of
# -fcf-protection, which Debian gives only on amd64.
if [ "$hardened" -eq 1 ]; then
  skip=(--nofortify)
  [ "$machine" = amd64 ] || skip+=(--nocfprotection)
  # Debian 13's hardening-check also looks for arm64's branch protection in
  # the program's notes, which no program of this machine can carry (x86 has
  # none; on arm64, below, the code itself shows it).
  usage=$(hardening-check --help 2>&1 || true)
  if [[ $usage == *--nobranchprotection* ]]; then skip+=(--nobranchprotection); fi
  if ! report=$(hardening-check "${skip[@]}" "$program" 2>&1) ||
     grep -v '(ignored)$' <<<"$report" | grep -q ': no'; then
    echo "$report"
    fail "hardening-check finds protections missing"
  fi
  # hardening-check reads the program as a whole, whose x86 marks the link
  # forces: each object that went into it, read on its own, has them too.
  python3 "$here/check-objects.py" "$build" || fail "objects of the program are not hardened"
  # arm64's -mbranch-protection=standard, which hardening-check does not
  # read: return addresses signed (paciasp) and landing pads for indirect
  # branches (bti). glibc's start files have neither, so the program carries
  # no note of it; the code itself shows it.
  if [ "$machine" = arm64 ]; then
    require_tools aarch64-linux-gnu-objdump
    code=$(aarch64-linux-gnu-objdump -d "$program")
    for instruction in paciasp bti; do
      grep -qw "$instruction" <<<"$code" || fail "the program's code has no $instruction: no branch protection"
    done
  fi
fi
for tree in "$source_dir" "$build"; do
  if grep -rlF "$tree" "$scratch/root"; then fail "files above hold the path $tree"; fi
done

# lintian must find no error and no warning.
report=$(lintian --fail-on none "$deb" 2>&1 | grep -v '^running with root privileges' || true)
if [ -n "$report" ]; then
  echo "$report"
  fail "lintian has findings"
fi

[ "$failed" -eq 0 ] && echo "$(basename "$deb"): all checks passed"
exit "$failed"
