#!/usr/bin/env bash
# The browser tests: builds the web version (scripts/web.sh --build-only), serves it on 127.0.0.1
# and drives Debian's headless chromium through tests/web/web.test.js with the puppeteer-core
# pinned in tests/web/package-lock.json.
#   bash scripts/web-test.sh [NATIVE_SNAKE]
# NATIVE_SNAKE is a desktop build's snake-arena for the seeded comparison (default
# build/dev/src/snake-arena).
# $SNAKE_CHROMIUM names the browser when it is not chromium on PATH.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
native=$(realpath "${1:-build/dev/src/snake-arena}")
[ -x "$native" ] || { echo "web-test: no desktop build at $native to compare with" >&2; exit 2; }

source scripts/web-browser.sh

SNAKE_WEB_URL=$url SNAKE_WEB_SITE=$root/build/web/site SNAKE_CHROMIUM=$chromium SNAKE_NATIVE=$native \
  SNAKE_WEB_SHOTS=$root/build/web/test-shots \
  node --test tests/web/web.test.js
