#!/usr/bin/env bash
# Checks that every package that scripts/lib/debian-packages.sh names for this
# machine's release is a real package of its archive, not a virtual name or a
# name of another release: install-deps.sh could never install it. Reads the
# machine's package lists (apt-get update first). ci/65-debian13.sh runs it on
# Debian 12 here and inside a clean Debian 13 system.
# Usage: scripts/lib/check-package-names.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/debian-packages.sh"
source "$here/c-locale.sh"
names=()
for var in ${!PACKAGES_@}; do
  list="${var}[@]"
  names+=("${!list}")
done
mapfile -t names < <(printf '%s\n' "${names[@]}" | sort -u)
# apt-cache shows nothing for a virtual name, and says so only on its error
# output, with success.
known=$(apt-cache show --no-all-versions "${names[@]}" 2>/dev/null | sed -n 's/^Package: //p' | sort -u)
missing=()
for name in "${names[@]}"; do
  grep -qxF "$name" <<<"$known" || missing+=("$name")
done
release=$(. /etc/os-release && echo "$PRETTY_NAME")
if [ ${#missing[@]} -gt 0 ]; then
  echo "Not packages of $release: ${missing[*]}"
  exit 1
fi
echo "All ${#names[@]} package names are packages of $release."
