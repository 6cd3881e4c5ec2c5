#!/usr/bin/env bash
# Checks the Windows installer under Wine, in a fresh private prefix of its
# own: a silent installation (/S) puts Velmora.exe into Program Files\Velmora,
# a Start-menu shortcut "Velmora" for all users and an entry in the list of
# installed programs; the installed program passes the smoke test; the
# uninstaller that the entry names, run silently, removes all of them and
# leaves the prefix's files and its HKLM\Software registry as they were (but
# for the machine's own fonts, which Wine lists there as it finds them).
# The installed uninstaller must be the one that 7-Zip reads from the
# installer (where scripts/check-release.sh takes its signature from); with
# UNINSTALLER-COPY it is copied there as it was installed, for its signature's check.
# Usage: check-installer.sh SETUP.exe Velmora.exe AUTHOR VERSION [SCREENSHOT-DIRECTORY [UNINSTALLER-COPY]]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/lib/say-failure.sh"
[ -n "${VELMORA_XVFB:-}" ] || exec "$here/../session/with-xvfb.sh" "$here/check-installer.sh" "$@"
setup=$(realpath "$1") exe=$2 author=$3 version=$4 shots=${5:-.} uninstaller_copy=${6:-}

work=$(mktemp -d)
export VELMORA_WINEPREFIX=$work/prefix
cleanup() {
  WINEPREFIX=$VELMORA_WINEPREFIX wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail=0
pass() { echo "ok: $*"; }
failed() { echo "FAIL: $*"; fail=1; }
run() { "$here/wine-run.sh" "$@"; }

drive=$VELMORA_WINEPREFIX/drive_c
dir="$drive/Program Files/Velmora"
shortcut="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Velmora.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora'

# What an installation must not leave behind: the prefix's files (less the
# temporary files and logs that any Wine program may write) and registry,
# less the machine's own fonts. Wine lists those (the fonts outside the
# prefix, on its drive Z:) in the two Fonts keys, and lists them again
# whenever a program of its finds them otherwise: they come and go with the
# machine's fonts, not with the installer. A font of the prefix's own stays
# in the comparison.
snapshot() {
  (cd "$drive" && find . \( -path ./users/\*/Temp -o -path ./windows/temp \
                            -o -path ./windows/logs \) -prune -o -print | LC_ALL=C sort) >"$work/$1.files"
  # reg writes its errors to standard output, and Wine its own (err:) only
  # when asked: both are kept, and shown if the export fails.
  WINEDEBUG=-all,err+all run reg export 'HKLM\Software' 'C:\snapshot.reg' /y /reg:64 \
    >"$work/$1.export" 2>&1 ||
    { echo "FAIL: reg export of HKLM\Software (snapshot $1) exited with $?:"; cat "$work/$1.export"; exit 1; }
  # UTF-16 to UTF-8.
  iconv -f UTF-16 -t UTF-8 "$drive/snapshot.reg" | tr -d '\r' |
    awk '/^\[/ { fonts = /\\CurrentVersion\\Fonts\]$/ } !(fonts && /^"[^"]*"="Z:\\\\/)' >"$work/$1.reg"
  rm -f "$drive/snapshot.reg"
  grep -q '^\[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\]' "$work/$1.reg" ||
    { echo "FAIL: no registry snapshot"; exit 1; }
}
entry() {  # the uninstall entry's values, as reg lists them, or nothing
  run reg query "$key" /reg:64 2>/dev/null | tr -d '\r' || true
}
value() {  # NAME: the data of that value in the entry read last
  sed -n "s/^ *$1 *REG_[A-Z_]* *//p" <<<"$entry"
}

echo "fresh Wine prefix $VELMORA_WINEPREFIX"
run --init
snapshot before

# Install silently.
if run "$setup" /S; then pass "silent installation"; else failed "the installer exited with $?"; fi
[ -f "$dir/Velmora.exe" ] && cmp -s "$dir/Velmora.exe" "$exe" &&
  pass "Program Files\\Velmora\\Velmora.exe is the program" || failed "no Velmora.exe in $dir"
[ -f "$dir/Uninstall.exe" ] && pass "uninstaller installed" || failed "no Uninstall.exe in $dir"
7z e -so "$setup" Uninstall.exe 2>/dev/null >"$work/Uninstall.exe" || true
cmp -s "$dir/Uninstall.exe" "$work/Uninstall.exe" &&
  pass "the installed uninstaller is the one that 7-Zip reads from the installer" ||
  failed "the installed uninstaller differs from the one that 7-Zip reads from the installer"
[ -z "$uninstaller_copy" ] || cp "$dir/Uninstall.exe" "$uninstaller_copy"
# The shortcut's target and icon, as the shell link holds them (UTF-16 strings).
if [ -f "$shortcut" ] &&
   python3 - "$shortcut" <<'PY'
import sys
link = open(sys.argv[1], "rb").read()
target = "C:\\Program Files\\Velmora\\Velmora.exe"
# The link's local path (ANSI) and its icon location (UTF-16) both name it.
sys.exit(0 if target.encode("ascii") in link and target.encode("utf-16-le") in link else 1)
PY
then
  pass "Start-menu shortcut Velmora for all users, to the program and its icon"
else
  failed "no Start-menu shortcut $shortcut to the program"
fi

entry=$(entry)
expect_value() {  # NAME DATA
  local got
  got=$(value "$1")
  [ "$got" = "$2" ] && pass "uninstall entry: $1 = $got" || failed "uninstall entry: $1 is '$got', not '$2'"
}
expect_value DisplayName Velmora
expect_value DisplayVersion "$version"
expect_value Publisher "$author"
expect_value DisplayIcon 'C:\Program Files\Velmora\Velmora.exe,0'
expect_value UninstallString '"C:\Program Files\Velmora\Uninstall.exe"'
expect_value QuietUninstallString '"C:\Program Files\Velmora\Uninstall.exe" /S'

# The installed program, as its user starts it.
if "$here/smoke-test.sh" "$dir/Velmora.exe" "$shots"; then
  pass "the installed program passes the smoke test"
else
  failed "the installed program fails the smoke test"
fi
run --stop

# Uninstall silently with the command that the entry names.
uninstall=$(value QuietUninstallString)
uninstall_exe=$(sed -n 's/^"\([^"]*\)".*/\1/p' <<<"$uninstall")
if [ -n "$uninstall_exe" ] && run "$uninstall_exe" /S; then
  pass "silent uninstallation"
else
  failed "the uninstaller ('$uninstall') failed"
fi
# The uninstaller runs on from a copy in the temporary folder: wine-run.sh
# has waited for it to end.
[ ! -e "$dir" ] && pass "Program Files\\Velmora removed" || failed "left behind: $(ls -A "$dir" 2>&1)"
[ ! -e "$shortcut" ] && pass "shortcut removed" || failed "the shortcut is left"
entry=$(entry)
[ -z "$(value DisplayName)" ] && pass "uninstall entry removed" || failed "the uninstall entry is left"
snapshot after
diff "$work/before.files" "$work/after.files" && pass "no other file made or removed" ||
  failed "files differ from before the installation (< before, > after)"
diff "$work/before.reg" "$work/after.reg" && pass "HKLM\\Software as before" ||
  failed "registry differs from before the installation (< before, > after)"

[ $fail -eq 0 ] && echo "PASS: installer $(basename "$setup") under Wine" || echo "FAIL: installer"
exit $fail
