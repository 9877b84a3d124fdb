#!/usr/bin/env bash
# The browser build's figures: headless chromium with SwiftShader at 1280x720 plays a match by
# itself (--autoplay) and the game's own --stats prints its frame work and frame interval
# percentiles; with the download's compressed size and the time from opening the page to the menu.
#   bash scripts/web-bench.sh [FRAMES]   (default 1800, half a minute at 60 fps)
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-1800}
source scripts/web-browser.sh

echo "download, gzip -9 (what a server that compresses sends):"
total=0
for f in index.html loader.js page-messages.js style.css snake-arena.js snake-arena.wasm snake-arena.data; do
  size=$(gzip -9c "build/web/site/$f" | wc -c)
  total=$((total + size))
  printf '  %-16s %9d bytes\n' "$f" "$size"
done
awk -v t="$total" 'BEGIN { printf "  %-16s %9d bytes (%.2f MB)\n", "total", t, t / 1000000 }'
SNAKE_WEB_URL=$url SNAKE_CHROMIUM=$chromium node tests/web/bench.js "$frames"
