# Sourced by the packaging checks: skips the check (ctest's exit code 77)
# when a tool it needs is not installed.
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIPPED: $tool is missing; scripts/lib/install-deps.sh package installs it"
      exit 77
    fi
  done
}
