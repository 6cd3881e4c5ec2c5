#!/usr/bin/env bash
# Installs the Debian package from build/ on this machine with apt-get, starts
# Velmora from its installed desktop entry as an applications menu does (on a
# private Xvfb display), checks its window and icon and takes a screenshot,
# then removes the package with --purge again. That installing and purging
# leave nothing behind is piuparts' check (tests/packaging/piuparts-deb.sh).
#
# It changes the machine only for its run, and refuses to run where it could
# not undo that: when velmora is already installed, or when apt-get would
# install or change any package but velmora itself.
# Usage: tests/packaging/test-installed-deb.sh [FILE.deb]   (run as root; packaging/build-deb.sh first)
set -euo pipefail
cd "$(dirname "$0")/../.."
shopt -s nullglob
debs=(build/velmora_*_"$(dpkg --print-architecture)".deb)
deb=$(realpath "${1:-${debs[0]:-build/velmora.deb}}")
id=org.velmora.Velmora
screenshot=build/velmora-installed.png

[ "$(id -u)" -eq 0 ] || { echo "test-installed-deb.sh must run as root (it installs the package)"; exit 1; }
[ -f "$deb" ] || { echo "No package $deb: packaging/build-deb.sh makes it"; exit 1; }
bash scripts/lib/install-deps.sh deb-test
[ -n "${VELMORA_XVFB:-}" ] || exec tests/session/with-xvfb.sh tests/packaging/test-installed-deb.sh "$deb"
if dpkg-query -W -f='${Status}' velmora 2>/dev/null | grep -q installed; then
  echo "velmora is already installed here; not touching it"
  exit 1
fi
changes=$(apt-get install -s "$deb" | awk '/^(Inst|Remv|Conf) / && $2 != "velmora" { print "  " $0 }')
if [ -n "$changes" ]; then
  echo "Installing the package would also change other packages; not doing it:"
  echo "$changes"
  exit 1
fi

scratch=$(mktemp -d)
app_pid="" installed=""
# A program whose window never showed ends with the display it was started on.
# shellcheck disable=SC2317  # run by the trap
cleanup() {
  [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null || true
  [ -z "$installed" ] || DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -q velmora >/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

echo "Installing $deb"
DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$deb" >"$scratch/apt.log" 2>&1 ||
  { cat "$scratch/apt.log"; exit 1; }
installed=yes
[ "$(command -v velmora)" = /usr/bin/velmora ] || fail "velmora is not found on PATH"

# A home without the user's settings.
export HOME=$scratch XDG_RUNTIME_DIR=$scratch
unset DBUS_SESSION_BUS_ADDRESS

# Started from the installed desktop entry, as the applications menu does.
gio launch "/usr/share/applications/$id.desktop"
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Velmora$' | head -n1 || true)
if [ -z "$window" ]; then
  fail "no window titled Velmora appeared"
else
  app_pid=$(xdotool getwindowpid "$window")
  [ "$(readlink "/proc/$app_pid/exe")" = /usr/bin/velmora ] || fail "the window is not the installed program's"
  name=$(xprop -id "$window" _NET_WM_NAME)
  [ "$name" = '_NET_WM_NAME(UTF8_STRING) = "Velmora"' ] || fail "window title: $name"
  # The desktop matches the window to its menu entry by the class.
  grep -q "\"$(sed -n 's/^StartupWMClass=//p' "/usr/share/applications/$id.desktop")\"" \
    <<<"$(xprop -id "$window" WM_CLASS)" || fail "WM_CLASS does not match StartupWMClass"
  # xprop draws the icon with a full block for each dark pixel: it must be
  # the omega of Velmora.xpm, '.' (black) where xprop draws a block. It
  # draws blocks in a UTF-8 locale only, and pairs of ASCII characters in
  # another, such as a fresh system's C locale.
  icon=$(LC_ALL=C.UTF-8 xprop -id "$window" _NET_WM_ICON)
  drawn=$(sed -n '2,33{s/^\t//;s/█/./g;p}' <<<"$icon")
  # xprop 1.2.5 (Debian 12) draws each pixel as one character, later ones
  # (Debian 13) as two, so that the picture keeps its shape.
  if [ "$(head -n1 <<<"$drawn" | wc -L)" -eq 64 ]; then
    drawn=$(sed -E 's/(.)\1/\1/g' <<<"$drawn")
  fi
  picture=$(sed -n 's/^"\([ .]\{32\}\)",\{0,1\}$/\1/p' Velmora.xpm)
  [ "$(head -n1 <<<"$icon")" = $'_NET_WM_ICON(CARDINAL) = \tIcon (32 x 32):' ] ||
    fail "window icon: $(head -n1 <<<"$icon")"
  [ "$(wc -l <<<"$picture")" -eq 32 ] || fail "Velmora.xpm has not 32 rows of 32 pixels"
  [ "$drawn" = "$picture" ] || fail "the window icon is not the omega picture"
  import -window root "$screenshot"
  echo "Screenshot of the installed program: $screenshot"
  kill "$app_pid"
  app_pid=""
fi

[ "$failed" -eq 0 ] && echo "installed package: all checks passed"
exit "$failed"
