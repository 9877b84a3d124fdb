#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test. Safe to run again.
# With --fuzz, also clang and its libFuzzer runtime, for the fuzz targets (scripts/fuzz.sh) and the
# clang build of scripts/test.sh; with --web, Emscripten, the tools that build the browser version
# and the headless chromium its tests drive (scripts/web.sh).
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
  libfontconfig-dev fonts-dejavu-core fonts-wqy-microhei
  libglm-dev libsqlite3-dev nlohmann-json3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcairo2-dev libvorbis-dev
  xvfb xauth x11-utils
  desktop-file-utils appstream dpkg-dev file lintian
  gettext
)

for arg in "$@"; do
  case "$arg" in
    --fuzz) packages+=(clang libclang-rt-dev) ;;
    --web)
      packages+=(emscripten nodejs tcl python3-fonttools pngquant zopfli vorbis-tools chromium fonts-dejavu-core)
      # Some machines carry a node of their own that brings npm along; Debian's would replace it.
      command -v npm >/dev/null 2>&1 || packages+=(npm)
      ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "setup: missing packages need root, and there is no sudo; as root, run: apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
      exit 1
    fi
    as_root=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  # apt's own report of a failed download runs to many lines; one line says what went wrong.
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  first_error() { grep -m1 -E '^(E|W|Err):' "$log" | cut -c1-200 || true; }
  if ! "${as_root[@]}" apt-get update -qq --error-on=any >"$log" 2>&1; then
    lists=/var/lib/apt/lists/
    eval "$(apt-config shell lists Dir::State::Lists/d)"
    if ! compgen -G "${lists%/}/*_Packages*" >/dev/null; then
      echo "setup: there is no package index and apt-get update cannot fetch one (no network?): $(first_error)" >&2
      exit 1
    fi
    # An older index still names the packages; the download below tells whether they can be had.
  fi
  if ! DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >"$log" 2>&1; then
    if grep -qE "Unable to locate package|has no installation candidate" "$log"; then
      echo "setup: the package index does not list every package needed (run apt-get update with a network): $(first_error)" >&2
    elif grep -qiE "Temporary failure resolving|Could not resolve|Failed to fetch|Unable to connect|Network is unreachable" "$log"; then
      echo "setup: cannot download the packages (no network?): $(first_error)" >&2
    else
      echo "setup: apt-get install failed: $(first_error)" >&2
    fi
    exit 1
  fi
fi
