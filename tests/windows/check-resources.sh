#!/usr/bin/env bash
# Checks the resources of the built Velmora.exe with icoutils:
# icon group "A" first, one 32 x 32 image of 8 bits per pixel whose pixels and
# opaque mask equal Velmora.xpm, the toolkit's icon groups, the version record
# and the common-controls manifest.
# Usage: check-resources.sh Velmora.exe Velmora.xpm AUTHOR YEAR VERSION
set -euo pipefail
exe=$1 xpm=$2 author=$3 year=$4 version=$5
here=$(cd "$(dirname "$0")" && pwd)
convert=$(command -v convert-im6.q16 || command -v convert || command -v magick)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
pass() { echo "ok: $*"; }
failed() { echo "FAIL: $*"; fail=1; }

wrestool -l "$exe" >"$work/list"

# Icon groups (type 14) in the order of the resource directory.
groups=$(sed -n "s/^--type=14 --name='\{0,1\}\([^' ]*\)'\{0,1\} .*/\1/p" "$work/list")
echo "icon groups: $(echo $groups)"
first=$(echo "$groups" | head -1)
[ "$first" = "A" ] && pass "icon group A comes first" || failed "the first icon group is '$first', not A"
for g in WXICON_AAA WXICON_SMALL_CLOSED_FOLDER WXICON_SMALL_OPEN_FOLDER WXICON_SMALL_FILE \
         WXICON_SMALL_COMPUTER WXICON_SMALL_DRIVE WXICON_SMALL_CDROM WXICON_SMALL_FLOPPY \
         WXICON_SMALL_REMOVEABLE; do
  echo "$groups" | grep -qx "$g" && pass "toolkit icon group $g" || failed "toolkit icon group $g missing"
done
# The toolkit's cursors and bitmaps (types 12: group cursor, 2: bitmap) and menu (4).
for t in 12 2 4; do
  grep -q -- "^--type=$t " "$work/list" && pass "toolkit resources of type $t" || failed "no resource of type $t"
done

# Group A: exactly one image, 32 x 32, 8 bits per pixel, 256-colour palette.
wrestool -x --type=14 --name=A "$exe" -o "$work/A.ico"
icotool -l "$work/A.ico" >"$work/A.txt"
cat "$work/A.txt"
if [ "$(wc -l <"$work/A.txt")" -eq 1 ] &&
   grep -qx -- "--icon --index=1 --width=32 --height=32 --bit-depth=8 --palette-size=256" "$work/A.txt"; then
  pass "group A holds one 32 x 32 image, 8 bits per pixel, 256 colours"
else
  failed "group A is not one 32 x 32 8-bit image"
fi
# Its pixels, with the mask as alpha, against the picture (opaque everywhere).
icotool -x -i 1 "$work/A.ico" -o "$work/A.png"
"$convert" "$work/A.png" -depth 8 RGBA:"$work/A.rgba"
"$convert" "$xpm" -depth 8 RGBA:"$work/xpm.rgba"
if cmp -s "$work/A.rgba" "$work/xpm.rgba" && [ "$(stat -c %s "$work/A.rgba")" -eq $((32 * 32 * 4)) ]; then
  pass "icon pixels and opaque mask equal $(basename "$xpm")"
else
  failed "icon pixels differ from $(basename "$xpm")"
fi
colours=$("$convert" "$work/A.png" -format '%k' info:)
[ "$colours" = 2 ] && pass "icon shows 2 colours" || failed "icon shows $colours colours"
for c in 000000 FFD426; do
  grep -qi "$c" <("$convert" "$work/A.png" -format %c histogram:info:) &&
    pass "icon colour #$c" || failed "icon colour #$c missing"
done

# The version record (type 16).
wrestool -x --raw --type=16 "$exe" -o "$work/version.bin"
if python3 "$here/check-versioninfo.py" "$work/version.bin" "$author" "$year" "$version"; then
  pass "version record"
else
  failed "version record"
fi

# The common-controls version 6 manifest (type 24, id 1).
if wrestool -x --raw --type=24 --name=1 "$exe" -o "$work/manifest.xml" &&
   grep -q 'name="Microsoft.Windows.Common-Controls"' "$work/manifest.xml" &&
   grep -q 'version="6.0.0.0"' "$work/manifest.xml"; then
  pass "common-controls 6 manifest"
else
  failed "common-controls 6 manifest missing"
fi
# Per-monitor DPI awareness (v2, falling back to system awareness on older
# Windows), and no architecture but "any": the program is x64, not x86.
tr -d '\r' <"$work/manifest.xml" >"$work/manifest.txt"
if grep -q '<dpiAwareness[^>]*>PerMonitorV2' "$work/manifest.txt" &&
   grep -q '<dpiAware[^>]*>true' "$work/manifest.txt"; then
  pass "manifest declares per-monitor DPI awareness v2"
else
  failed "manifest does not declare per-monitor DPI awareness v2"
fi
archs=$(grep -o 'processorArchitecture="[^"]*"' "$work/manifest.txt" | sort -u | tr '\n' ' ')
if [ "$archs" = 'processorArchitecture="*" ' ]; then
  pass "manifest names no processor architecture but *"
else
  failed "manifest names processor architectures: $archs"
fi

[ $fail -eq 0 ] && echo "PASS: resources of $exe" || echo "FAIL: resources of $exe"
exit $fail
