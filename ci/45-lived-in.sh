#!/usr/bin/env bash
# The README's test command on a developer's everyday machine rather than a
# fresh one: run by a user other than root, inside that user's own running
# desktop session, on a machine with a desktop's programs (group lived-in:
# Debian's Xfce desktop, xdg-utils, Firefox and LibreOffice, sudo, the
# fonts of GNOME and KDE, and German), after root has
# run the suite on the same machine (ci/30-software-extended.sh and
# ci/40-sanitizers.sh, whose window, Orca and package tests leave root's
# files in the shared places that this user's meet). The user
# (velmora-dev, made if missing) may run apt-get and
# dpkg through sudo, as the README's commands do for a user other than root,
# and runs scripts/test.sh from a clone of this checkout's last commit in its
# home. The session is what a desktop login gives: an X display, a session
# bus, an accessibility bus, a window manager (openbox), and the user's own
# Orca, all in German (de_DE.UTF-8, LANGUAGE=de), and so is every tool that
# the test command starts outside the tests' own sessions. Afterwards that
# session must run on as before, untouched (its processes, display, buses
# and windows), and the home must hold nothing new
# or changed but ~/.cache and the clone, which holds nothing new but what the
# test command builds there (build/, build-web/, tests/web/node_modules/).
# Runs as root, as CI does, without a display or stdin; the session ends
# with it. Usage: ci/45-lived-in.sh   (as root)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "$0 runs as root: it makes a user and starts its session" >&2; exit 2; }
. "$root/tests/session/wait-until.sh"
. "$root/tests/session/session-processes.sh"
# The session's own programs and the desktop's, and the web servers, whose
# services install-deps.sh turns off with more than apt-get and dpkg; the
# user's run installs the rest, through sudo.
start=$SECONDS
"$root/scripts/lib/install-deps.sh" test orca lived-in web-servers
echo "=== the session's and the desktop's packages: $((SECONDS - start)) s"

user=velmora-dev
id "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$user"
uid=$(id -u "$user") gid=$(id -g "$user")
home=$(getent passwd "$user" | cut -d: -f6)
rule=/etc/sudoers.d/velmora-lived-in
echo "$user ALL=(root) NOPASSWD:SETENV: /usr/bin/apt-get, /usr/bin/dpkg" >"$rule.new"
chmod 440 "$rule.new"
visudo -cqf "$rule.new"
mv "$rule.new" "$rule"

clone=$home/src/velmora
rm -rf "$clone"
install -d -o "$uid" -g "$gid" "$home/src"
git clone -q --no-checkout "$root" "$clone"
git -C "$clone" checkout -q --detach "$(git -C "$root" rev-parse HEAD)"
chown -R "$uid:$gid" "$clone"

# The session's runtime directory, as the login manager makes it; the
# stage's own files (logs, listings) stay outside the user's reach.
run=/run/user/$uid
# One left by a run that was killed holds nothing that runs.
[ -z "$(processes_with "XDG_RUNTIME_DIR=$run")" ] ||
  { echo "$user has a session running already ($run)" >&2; exit 1; }
rm -rf "$run"
work=$(mktemp -d)
session=()
end_session() {
  kill "${session[@]}" 2>/dev/null || true
  end_processes_with "XDG_RUNTIME_DIR=$run"
  rm -rf "$run" "$work"
}
trap end_session EXIT
install -d -m 700 -o "$uid" -g "$gid" "$run"

desktop=(HOME="$home" USER="$user" LOGNAME="$user" SHELL=/bin/bash LANG=de_DE.UTF-8 LANGUAGE=de
         PATH=/usr/local/bin:/usr/bin:/bin XDG_RUNTIME_DIR="$run"
         XDG_SESSION_TYPE=x11 XDG_CURRENT_DESKTOP=openbox DESKTOP_SESSION=openbox)
as_user() { setpriv --reuid="$uid" --regid="$gid" --init-groups env -i "${desktop[@]}" "$@"; }
started() {  # NAME: the program just started in the background is the session's
  session+=("$!")
  echo "$user's session: $1 (process $!)"
}

# The display, open to the holder of its cookie: the Xauthority entry is
# one for any display (family ffff, no number) named MIT-MAGIC-COOKIE-1.
as_user touch "$run/Xauthority"
as_user xauth -q -f "$run/Xauthority" nmerge - \
  <<<"ffff 0000  0000  0012 4d49542d4d414749432d434f4f4b49452d31  0010 $(mcookie)"
as_user Xvfb -displayfd 3 -auth "$run/Xauthority" -screen 0 1280x1024x24 -nolisten tcp \
  3>"$work/display" 2>"$work/Xvfb.log" &
started Xvfb
wait_until 100 Xvfb test -s "$work/display"
desktop+=(DISPLAY=":$(head -n 1 "$work/display")" XAUTHORITY="$run/Xauthority")
as_user dbus-daemon --session --nofork --nopidfile --address="unix:path=$run/bus" \
  >"$work/bus.log" 2>&1 &
started "session bus"
wait_until 100 "the session bus" test -S "$run/bus"
desktop+=(DBUS_SESSION_BUS_ADDRESS="unix:path=$run/bus")
as_user /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/at-spi.log" 2>&1 &
started "accessibility bus"
as_user gdbus wait --session --timeout 10 org.a11y.Bus
as_user openbox >"$work/openbox.log" 2>&1 &
started openbox
wm() { as_user xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
# Its first start after the fonts came in can take a while (font caches).
wait_until 300 openbox wm || { cat "$work/openbox.log" >&2; exit 1; }
as_user orca >"$work/orca.log" 2>&1 &
started Orca

# What the session shows of itself: the programs on its accessibility bus,
# the names on its session bus (less the connections' own), the display's
# windows, root window properties and resources.
look() {
  as_user python3 -c 'import pyatspi
print("accessible:", sorted(app.name for app in pyatspi.Registry.getDesktop(0)))'
  as_user dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.ListNames | tr -s ' ' '\n' | grep -v '^:1\.'
  as_user xwininfo -root -tree
  as_user xprop -root
  as_user xrdb -query
}
orca_on() { look | grep -q "^accessible:.*'orca'"; }
wait_until 300 "$user's Orca" orca_on
look >"$work/session.before"
# Everything in the home but the caches and the clone: names, types, modes,
# sizes and times.
listing() {
  find "$home" -path "$home/.cache" -prune -o -path "$clone" -prune -o \
       -printf '%p %y %m %s %T@\n' | LC_ALL=C sort
}
install -d -o "$uid" -g "$gid" "$home/.cache"
listing >"$work/home.before"

echo "=== scripts/test.sh as $user in $clone"
start=$SECONDS
status=0
as_user sh -c 'cd "$1" && scripts/test.sh' sh "$clone" </dev/null || status=$?
echo "=== scripts/test.sh as $user: status $status, $((SECONDS - start)) s"

fail=0
for pid in "${session[@]}"; do
  kill -0 "$pid" 2>/dev/null || { echo "FAIL: a process of $user's session ($pid) has ended"; fail=1; }
done
look >"$work/session.after"
diff "$work/session.before" "$work/session.after" || { echo "FAIL: $user's session changed (< before, > after)"; fail=1; }
listing >"$work/home.after"
diff "$work/home.before" "$work/home.after" || { echo "FAIL: $home changed outside .cache (< before, > after)"; fail=1; }
# What the test command makes in its tree: its two build directories and the
# web tests' tools from npm.
left=$(as_user git -C "$clone" status --porcelain --ignored)
made=$'!! build-web/\n!! build/\n!! tests/web/node_modules/'
[ "$left" = "$made" ] || { echo "FAIL: the tests left in the clone:"; echo "$left"; fail=1; }
[ $fail -ne 0 ] || echo "$user's session ran on untouched; the home holds nothing new but caches"
[ $status -eq 0 ] && [ $fail -eq 0 ]
