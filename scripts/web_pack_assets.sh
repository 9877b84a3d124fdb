#!/usr/bin/env bash
# The browser build's copy of the generated pictures and sounds, made smaller for the download:
# the arena grounds' noisy tiles quantised to a palette (pngquant, at a quality where the floor
# looks the same), every PNG recompressed losslessly (zopflipng, about 6 % smaller than optipng
# was), and every sound over 200 KB encoded as Ogg Vorbis.
#   bash scripts/web_pack_assets.sh GENERATED_FOLDER OUT_FOLDER
set -euo pipefail
from=$1
out=$2
rm -rf "$out.tmp"
cp -r "$from" "$out.tmp"
rm -f "$out.tmp"/*.stamp
for png in "$out.tmp"/ground_*.png; do
  status=0
  pngquant --quality=80-100 --speed 1 --skip-if-larger --force --ext .png "$png" || status=$?
  # 98: it would not be smaller, 99: not within the quality; the picture then stays as it is.
  [ "$status" -eq 0 ] || [ "$status" -eq 98 ] || [ "$status" -eq 99 ] || exit "$status"
done
find "$out.tmp" -name '*.png' -print0 | xargs -0 -r -P "$(nproc)" -I{} zopflipng -y {} {} >/dev/null
for wav in "$out.tmp"/*.wav; do
  [ -f "$wav" ] || continue
  if [ "$(stat -c %s "$wav")" -gt 204800 ]; then
    oggenc -Q -q 3 "$wav" -o "${wav%.wav}.ogg"
    rm "$wav"
  fi
done
rm -rf "$out"
mv "$out.tmp" "$out"
