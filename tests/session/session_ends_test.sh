#!/bin/sh
# tests/session/with-session.sh ends whatever still runs in its session when its
# command ends, so that no test waits on a leftover that holds its output:
# a service that the session's bus started (as KWin's bus starts KDE's) and
# a program that left the command's process group. Both write their process
# id to a file outside the session; neither may be alive once the wrapper
# has returned, and the session's directory is gone too.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cat >"$out/leftover" <<'SH'
#!/bin/sh
echo $$ >"$1"
exec sleep 600
SH
chmod +x "$out/leftover"

"$here/with-session.sh" sh -c '
  mkdir -p "$XDG_DATA_HOME/dbus-1/services"
  printf "[D-BUS Service]\nName=org.velmora.Leftover\nExec=%s %s\n" "$1/leftover" "$1/service" \
    >"$XDG_DATA_HOME/dbus-1/services/org.velmora.Leftover.service"
  dbus-send --session --dest=org.freedesktop.DBus --type=method_call / \
    org.freedesktop.DBus.StartServiceByName string:org.velmora.Leftover uint32:0
  setsid "$1/leftover" "$1/detached" >/dev/null 2>&1 &
  until [ -s "$1/service" ] && [ -s "$1/detached" ]; do sleep 0.1; done
  echo "$VELMORA_SESSION" >"$1/session"
' sh "$out"

# Running, that is: neither gone nor a zombie that no one has reaped.
running() { [ -r "/proc/$1/stat" ] && ! sed 's/.*) //' "/proc/$1/stat" | grep -q '^Z'; }
fail=0
for what in service detached; do
  pid=$(cat "$out/$what")
  if running "$pid"; then
    echo "FAIL: the $what leftover ($pid) outlived the session"
    kill "$pid"
    fail=1
  else
    echo "ok: the $what leftover ended with the session"
  fi
done
[ ! -e "$(cat "$out/session")" ] && echo "ok: the session's directory is gone" ||
  { echo "FAIL: $(cat "$out/session") is left"; fail=1; }
exit $fail
