#!/usr/bin/env bash
# Builds the web edition (scripts/build-web.sh) and serves its site at
# http://127.0.0.1:8000/ until Ctrl+C, with the headers of the README
# (web/serve.py).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-web.sh
echo "Press Ctrl+C to stop the server."
exec python3 web/serve.py --port 8000 build-web/site
