#!/usr/bin/env bash
# Builds the web edition (scripts/build-web.sh) and serves its site at
# http://127.0.0.1:8000/ until Ctrl+C.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-web.sh
echo "Press Ctrl+C to stop the server."
exec python3 scripts/lib/serve-web.py build-web/site 8000
