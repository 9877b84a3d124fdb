#!/usr/bin/env bash
# The browser tests: builds the web version (scripts/web.sh --build-only), serves it on 127.0.0.1
# and drives Debian's headless chromium through tests/web/web.test.js with the puppeteer-core
# pinned in tests/web/package-lock.json.
#   bash scripts/web-test.sh [NATIVE_SNAKE]
# NATIVE_SNAKE is a desktop build's snake for the seeded comparison (default build/dev/src/snake).
# $SNAKE_CHROMIUM names the browser when it is not chromium on PATH.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
native=$(realpath "${1:-build/dev/src/snake}")
[ -x "$native" ] || { echo "web-test: no desktop build at $native to compare with" >&2; exit 2; }

bash scripts/web.sh --build-only
chromium=${SNAKE_CHROMIUM:-$(command -v chromium || true)}
[ -n "$chromium" ] || { echo "web-test: no chromium on PATH (set SNAKE_CHROMIUM)" >&2; exit 2; }

(cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)

log=$(mktemp)
/usr/bin/python3 scripts/web_serve.py --root build/web/site --port 0 >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$log"' EXIT
for _ in $(seq 50); do
  grep -q '^serving ' "$log" && break
  sleep 0.1
done
url=$(sed -n 's/^serving //p' "$log")
[ -n "$url" ] || { echo "web-test: the server did not start: $(cat "$log")" >&2; exit 1; }

SNAKE_WEB_URL=$url SNAKE_CHROMIUM=$chromium SNAKE_NATIVE=$native SNAKE_WEB_SHOTS=$root/build/web/test-shots \
  node --test --test-reporter=spec tests/web/web.test.js
