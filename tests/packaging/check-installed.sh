#!/usr/bin/env bash
# Installs a build into a scratch root as the package does (prefix /usr) and
# checks what lands there: the list of files, the desktop entry and the
# AppStream metadata with their validators, and every pixel of every icon
# against the XPM picture that the window shows.
# Usage: check-installed.sh BUILD_DIR XPM_FILE
set -euo pipefail
build=$1 xpm=$2
id=org.velmora.Velmora
source "$(dirname "$0")/../../scripts/lib/c-locale.sh"

source "$(dirname "$0")/require-tools.sh"
require_tools desktop-file-validate appstreamcli convert identify

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# Exactly these files, nothing from the build tree or the test programs.
expected="usr/bin/velmora
usr/share/applications/$id.desktop
usr/share/doc/velmora/changelog.gz
usr/share/doc/velmora/copyright
usr/share/icons/hicolor/128x128/apps/$id.png
usr/share/icons/hicolor/256x256/apps/$id.png
usr/share/icons/hicolor/32x32/apps/$id.png
usr/share/icons/hicolor/64x64/apps/$id.png
usr/share/man/man1/velmora.1.gz
usr/share/metainfo/$id.metainfo.xml"
actual=$(cd "$root" && find . -type f -printf '%P\n' | LC_ALL=C sort)
diff <(echo "$expected") <(echo "$actual") || fail "installed files differ (< expected, > installed)"

# The validators must have nothing to say: no error, no warning, no hint.
desktop=$root/usr/share/applications/$id.desktop
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate failed"
[ -z "$out" ] || fail "desktop-file-validate: $out"
grep -qx "Exec=velmora" "$desktop" || fail "the desktop entry does not start velmora"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry does not name the icon $id"

# validate checks the metadata file; validate-tree also checks that its
# launchable desktop entry is installed beside it.
for check in "validate --no-net $root/usr/share/metainfo/$id.metainfo.xml" \
             "validate-tree --no-net $root"; do
  # shellcheck disable=SC2086  # the check is a command line
  out=$(appstreamcli $check 2>&1) || fail "appstreamcli $check: $out"
  if grep -E '^ *[EWI]: ' <<<"$out"; then fail "appstreamcli ${check%% *} has findings"; fi
done

# Each icon is the 32 x 32 picture with every pixel repeated factor x factor
# times: opaque, and pixel (x, y) has the colour of picture pixel
# (x / factor, y / factor). ImageMagick only decodes here; the comparison of
# the blocks is done by awk.
pixels() { convert "$1" -alpha off -depth 8 txt:- | awk 'NR > 1 { print $1, $3 }'; }
for size in 32 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$icon" ] || continue
  # ImageMagick 6 says "true" for an opaque picture, ImageMagick 7 "True".
  geometry=$(identify -format '%wx%h %[opaque]' "$icon")
  [ "${geometry,,}" = "${size}x${size} true" ] || fail "$size icon is $geometry, not ${size}x${size} opaque"
  mismatches=$(awk -v f=$((size / 32)) '
    NR == FNR { split($1, p, /[,:]/); picture[p[1] "," p[2]] = $2; next }
    { split($1, p, /[,:]/)
      want = picture[int(p[1] / f) "," int(p[2] / f)]
      if ($2 != want) { n++; if (n <= 5) print "  at " p[1] "," p[2] ": " $2 " where the picture has " want > "/dev/stderr" } }
    END { print n + 0 }' <(pixels "$xpm") <(pixels "$icon"))
  [ "$mismatches" -eq 0 ] || fail "$size icon: $mismatches pixels differ from the picture"
done

[ "$failed" -eq 0 ] && echo "installed files: all checks passed"
exit "$failed"
