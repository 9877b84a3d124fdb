#!/usr/bin/env bash
# Builds the browser version of the game and serves it on 127.0.0.1.
#   bash scripts/web.sh               installs what is missing, builds, serves (prints the address)
#   bash scripts/web.sh --build-only  stops once the site is in build/web/site/
# The libraries the game links (SDL2 and its image, font and sound parts, freetype, SQLite) are
# built with Emscripten from Debian's own source packages, once, into a cache outside the work
# tree ($SNAKE_WEB_CACHE, default ~/.cache/snake-arena-web) that is used again until their
# Debian versions change.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

serve=1
port=${SNAKE_WEB_PORT:-8080}
for arg in "$@"; do
  case "$arg" in
    --build-only) serve=0 ;;
    --port=*) port=${arg#--port=} ;;
    *) echo "web: unknown argument $arg (--build-only, --port=N)" >&2; exit 2 ;;
  esac
done

bash scripts/setup.sh --web

jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4

# Debian's emcc needs its acorn from the system's node modules, and never downloads ports.
export NODE_PATH=/usr/share/nodejs
export EM_CACHE_READONLY=1

# ---- the dependency cache ----
# Each library is the Debian source of the -dev package the desktop build uses, so both builds
# link the same versions; the key changes when any of them, or Emscripten, does.
sources=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype sqlite3)
devs=(libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libfreetype-dev libsqlite3-dev)
versions=()
for i in "${!sources[@]}"; do
  versions+=("${sources[$i]}=$(dpkg-query -W -f='${source:Version}' "${devs[$i]}")")
done
key=$( (printf '%s\n' "${versions[@]}"; emcc --version | head -1; sha256sum scripts/web-deps.sh) | sha256sum | cut -c1-16)
cache=${SNAKE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/snake-arena-web}
prefix=$cache/$key
if [ ! -f "$prefix/done" ]; then
  echo "web: building the libraries from Debian's sources into $prefix (once; a few minutes)"
  mkdir -p "$cache"
  # A folder of this run's own, so two builds at once never share one half-built.
  building=$(mktemp -d "$cache/$key.building.XXXXXX")
  log=$building.log
  if ! bash scripts/web-deps.sh "$building" "$jobs" "${versions[@]}" >"$log" 2>&1; then
    echo "web: building the libraries failed; the last lines of $log:" >&2
    tail -n 20 "$log" >&2
    rm -rf "$building"
    exit 1
  fi
  touch "$building/done"
  # Whoever finishes first keeps the key; a later one's folder goes. Their install files name the
  # temporary path, which nothing reads after this.
  mv -T "$building" "$prefix" 2>/dev/null || rm -rf "$building"
  rm -f "$log"
  # Older keys are other versions: they are never used again.
  find "$cache" -mindepth 1 -maxdepth 1 ! -name "$key" ! -name "$key.building.*" -exec rm -rf {} +
fi

# ---- the game ----
build=build/web
emcmake cmake -S . -B "$build/game" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSNAKE_WERROR=ON \
  -DSNAKE_WEB_PREFIX="$prefix" -DSNAKE_WINDOW=ON -DSNAKE_ASSETS=OFF -DSNAKE_BENCH=OFF -DSNAKE_TESTS=OFF -DSNAKE_THREADS=OFF \
  -DSNAKE_HOST_ASSETS="$root/$build/host" >/dev/null
# The pictures and sounds are drawn by the desktop's own generators.
cmake -S tools -B "$build/host" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/host" --parallel "$jobs" --target game_assets
cmake --build "$build/game" --parallel "$jobs"

site=$build/site
rm -rf "$site.tmp"
mkdir -p "$site.tmp"
cp "$build/game/src/snake-arena.js" "$build/game/src/snake-arena.wasm" "$build/game/src/snake-arena.data" "$site.tmp/"
cp web/index.html web/loader.js web/style.css "$site.tmp/"
python3 scripts/web_page_messages.py web/loader.js po "$site.tmp/page-messages.js"
cp -r assets/pages "$site.tmp/pages"
# Every other language's pages, which the game's build writes beside that language's catalogue.
for pages in "$build/game/assets/gen/locale"/*/pages; do
  language=$(basename "$(dirname "$pages")")
  mkdir -p "$site.tmp/gen/locale/$language"
  cp -r "$pages" "$site.tmp/gen/locale/$language/pages"
done
rm -rf "$site"
mv "$site.tmp" "$site"
echo "web: the site is in $site/ ($(du -sh "$site" | cut -f1))"

[ "$serve" -eq 1 ] || exit 0
echo "web: Ctrl-C stops the server"
exec /usr/bin/python3 scripts/web_serve.py --root "$site" --port "$port"
