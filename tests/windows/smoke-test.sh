#!/usr/bin/env bash
# Smoke test of Velmora.exe under Wine, in a private Xvfb display: copies the
# program alone into an empty directory (no DLL beside it), starts it, finds
# its window titled "Velmora", types into the three fields with X key events,
# presses "Resistance", reads the result back through the clipboard, and
# closes the window, which must end the program. At another DPI (Wine's
# LogPixels setting) the window and every place in it grow by DPI / 96.
# Usage: smoke-test.sh Velmora.exe [SCREENSHOT-DIRECTORY [DPI]]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ -n "${VELMORA_XVFB:-}" ] || exec "$here/../session/with-xvfb.sh" "$here/smoke-test.sh" "$@"
. "$here/../session/wait-until.sh"
exe=$1
shots=${2:-.}
dpi=${3:-96}
suffix=""
[ "$dpi" = 96 ] || suffix="-${dpi}dpi"
# A place of the form, in pixels at 96 dpi, at the test's DPI.
px() { echo $((($1 * dpi + 48) / 96)); }
work=$(mktemp -d)
app_pid=""
cleanup() {
  [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null || true
  [ -z "$app_pid" ] || wait "$app_pid" 2>/dev/null || true
  rm -rf "$work"
  [ "$dpi" = 96 ] ||
    "$here/wine-run.sh" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1 || true
}
trap cleanup EXIT
fail=0
pass() { echo "ok: $*"; }
failed() { echo "FAIL: $*"; fail=1; }

cp "$exe" "$work/Velmora.exe"
"$here/wine-run.sh" --init
"$here/wine-run.sh" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
"$here/wine-run.sh" --stop   # a Wine session of a display of the past, or of another DPI

echo "display $DISPLAY"

(cd "$work" && exec "$here/wine-run.sh" ./Velmora.exe) &
app_pid=$!

win=$(timeout 90 xdotool search --sync --onlyvisible --name '^Velmora$' | head -1) || true
if [ -z "$win" ]; then
  import -window root "$shots/velmora-wine-nowindow$suffix.png" 2>/dev/null || true
  echo "FAIL: no window titled Velmora appeared"
  exit 1
fi
pass "window titled Velmora: $(xdotool getwindowname "$win")"
sleep 2
eval "$(xdotool getwindowgeometry --shell "$win")"

# The window icon that a task bar shows (_NET_WM_ICON, as ARGB values) is the
# picture of Velmora.xpm: "." black, blank #FFD426, all opaque.
expected_icon=$(awk -v black=$((0xFF000000)) -v yellow=$((0xFFFFD426)) '
  /^"[ .]*",?$/ && length($0) >= 34 { row = substr($0, 2, 32)
    for (i = 1; i <= 32; i++) out = out ", " (substr(row, i, 1) == "." ? black : yellow) }
  END { print "32, 32" out }' "$here/../../Velmora.xpm")
icon=$(xprop -id "$win" -notype -f _NET_WM_ICON 32c ' $0+' _NET_WM_ICON | sed 's/^_NET_WM_ICON //')
if [ "$icon" = "$expected_icon" ]; then
  pass "window icon: the 32 x 32 picture of Velmora.xpm"
else
  failed "window icon differs from Velmora.xpm"
  echo "expected: ${expected_icon:0:200}..."
  echo "got:      ${icon:0:200}..."
fi
echo "window $win at $X,$Y size ${WIDTH}x$HEIGHT at $dpi dpi"
# Wine's X window is the frame's client area: the whole frame, px(320) on
# each side, stands centred on the 1024 x 768 screen when the borders and the
# title bar that this leaves around the client area are of a plausible size.
side=$(px 320)
border=$((X - (1024 - side) / 2))
caption=$((Y - (768 - side) / 2 - border))
if [ $border -ge 0 ] && [ $border -le "$(px 8)" ] && [ $caption -ge 0 ] && [ $caption -le "$(px 40)" ] &&
   [ $((WIDTH + 2 * border)) -eq "$side" ] && [ $((HEIGHT + caption + 2 * border)) -eq "$side" ]; then
  pass "the window is ${side} x ${side}, centred (border $border, title bar $caption)"
else
  failed "the window is not ${side} x ${side} and centred (border $border, title bar $caption)"
fi

# Without a window manager, Wine's X window is the frame's client area, so
# the controls' pixel positions in the frame apply to it directly.
click() { xdotool mousemove --window "$win" "$(px "$1")" "$(px "$2")" click 1; sleep 0.3; }
set_field() {  # x y text: select all of the field's text and type over it
  click "$1" "$2"
  xdotool key --clearmodifiers Home shift+End BackSpace
  [ -z "$3" ] || xdotool type --delay 60 -- "$3"
  sleep 0.2
}
# The result field's text, copied as a user copies it. Wine takes the
# clipboard a while after the key press, and until then it holds the copy
# before: it is emptied first, and read once it holds text again.
copied() { text=$(timeout 10 xclip -o -selection clipboard 2>/dev/null) && [ -n "$text" ]; }
read_result() {
  printf '' | xclip -selection clipboard >/dev/null 2>&1
  click 146 250
  xdotool key --clearmodifiers Home shift+End ctrl+c
  text=""
  wait_until 300 "the copy" copied 2>/dev/null || true
  printf '%s\n' "$text"
}

check_case() {  # length width thickness expected
  set_field 146 26 "$1"
  set_field 146 94 "$2"
  set_field 146 162 "$3"
  click 45 252                                  # "Resistance"
  local got
  got=$(read_result)
  if [ "$got" = "$4" ]; then
    pass "L=$1 W=$2 T=$3 shows $got"
  else
    failed "L=$1 W=$2 T=$3 shows '$got', not '$4'"
  fi
}

# From the keyboard alone, before any click: typing starts in the length
# field, Tab moves on in reading order and Space presses "Resistance".
xdotool type --delay 60 -- 100; xdotool key --clearmodifiers Tab
xdotool type --delay 60 -- 0.5; xdotool key --clearmodifiers Tab
xdotool type --delay 60 -- 35; xdotool key --clearmodifiers Tab space
sleep 0.5
got=$(read_result)
[ "$got" = 0.098286 ] && pass "keyboard only: 100 Tab 0.5 Tab 35 Tab Space shows $got" ||
  failed "keyboard only: 100 Tab 0.5 Tab 35 Tab Space shows '$got', not '0.098286'"

check_case 100 0.5 35 0.098286
check_case 15 1.6 12 0.013437     # halfway: needs the 80-bit evaluation
check_case 9 1.6 12 0.008063      # halfway the other way
check_case 1.2.3 1 1 Error
mkdir -p "$shots"
import -window root "$shots/velmora-wine$suffix.png" && echo "screenshot: $shots/velmora-wine$suffix.png"

# "About" opens the toolkit's generic About box; Escape closes it again.
click 281 28
about=$(timeout 30 xdotool search --sync --onlyvisible --name '^About Velmora$' | head -1) || true
if [ -n "$about" ]; then
  pass "About opens the window \"$(xdotool getwindowname "$about")\""
  sleep 1
  import -window root "$shots/velmora-wine-about$suffix.png" || true
  xdotool windowfocus "$about" 2>/dev/null || true
  xdotool key --clearmodifiers Escape
  for _ in $(seq 1 20); do
    xdotool search --onlyvisible --name '^About Velmora$' >/dev/null 2>&1 || break
    sleep 0.5
  done
  xdotool search --onlyvisible --name '^About Velmora$' >/dev/null 2>&1 &&
    failed "the About box did not close" || pass "the About box closed"
else
  failed "About did not open the About box"
fi

# Close the window as a user would (Alt+F4); the program must end.
xdotool windowfocus "$win" 2>/dev/null || true
xdotool key --clearmodifiers alt+F4
status=""
for _ in $(seq 1 60); do
  if ! kill -0 "$app_pid" 2>/dev/null; then
    status=0
    wait "$app_pid" || status=$?
    app_pid=""
    break
  fi
  sleep 0.5
done
if [ "$status" = 0 ]; then
  pass "closing the window ended the program"
else
  failed "the program did not end after its window was closed (status '$status')"
fi

[ $fail -eq 0 ] && echo "PASS: smoke test of $exe under Wine" || echo "FAIL: smoke test"
exit $fail
