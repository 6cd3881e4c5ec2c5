# Sourced by a bash script that runs under set -e: a command that fails and
# so ends the script says so on standard error, with its script, line and
# status, instead of the script's ending without a word. The trap holds in
# the script's functions and subshells too (errtrace), and a command
# substitution stops at a failing command as the script does
# (inherit_errexit), so the first line names the command that failed.
set -E
shopt -s inherit_errexit
say_failure() {  # LINE COMMAND, with the failed command's status as $?
  local status=$?
  echo "FAIL: ${BASH_SOURCE[1]##*/}, line $1: '$2' exited with status $status" >&2
}
trap 'say_failure "$LINENO" "$BASH_COMMAND"' ERR
