#!/usr/bin/env bash
# Builds the Debian packages as scripts/package.sh does, twice, from two copies of the source in two
# folders of different names, and checks them as Debian would: lintian reports no error, warning or
# info that is not overridden; the desktop entry and the AppStream metainfo validate; the packaged
# game says its version; the manual page is gzipped and man shows it without a warning; the two
# builds give byte-identical packages with no folder of the building machine inside; and the
# metainfo's screenshots can be taken.
#   debian_package_test.sh
set -euo pipefail
tree=$(realpath "$(dirname "$0")/../..")
work=$(mktemp -d "${TMPDIR:-/tmp}/snake_debian.XXXXXX")
trap 'rm -rf "$work"' EXIT
# shellcheck source=package_checks.sh
source "$(dirname "$0")/package_checks.sh"

echo "== two builds of the packages, in $work/a and $work/second-copy"
copies=(a second-copy)
# The source as it stands (committed or not), without build folders.
list_source() {
  if git -C "$tree" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    git -C "$tree" ls-files -z -co --exclude-standard
  else
    (cd "$tree" && find . -path './build*' -prune -o -path ./.git -prune -o -type f -print0)
  fi
}
for copy in "${copies[@]}"; do
  mkdir -p "$work/$copy"
  list_source | (cd "$tree" && tar --null -T - -cf -) | tar -C "$work/$copy" -xf -
done
pids=()
for copy in "${copies[@]}"; do
  bash "$work/$copy/scripts/package.sh" --build-only > "$work/$copy.log" 2>&1 &
  pids+=($!)
done
for i in "${!copies[@]}"; do
  wait "${pids[$i]}" || { tail -n 30 "$work/${copies[$i]}.log" >&2; echo "FAIL: the build in ${copies[$i]} failed" >&2; exit 1; }
done
first="$work/a/build/package"
second="$work/second-copy/build/package"
debs=()
for deb in "$first"/*.deb; do debs+=("$(basename "$deb")"); done
echo "packages: ${debs[*]}"
[ "${#debs[@]}" -eq 2 ] || fail "expected two packages (the game and its data), got ${debs[*]}"

echo "== lintian"
if ! lintian --info --fail-on error,warning,info "$first"/*.deb > "$work/lintian.log" 2>&1; then
  cat "$work/lintian.log" >&2
  fail "lintian reports tags that are neither fixed nor overridden"
fi

echo "== reproducible: the same packages from both folders, with neither folder inside"
for deb in "${debs[@]}"; do
  if ! cmp -s "$first/$deb" "$second/$deb"; then
    fail "$deb differs between the two builds"
    for d in "$first" "$second"; do mkdir -p "$d/x-$deb" && dpkg-deb -R "$d/$deb" "$d/x-$deb"; done
    diff -r "$first/x-$deb" "$second/x-$deb" | head -n 20 >&2 || true
  fi
done
root="$work/root"
for deb in "${debs[@]}"; do
  dpkg-deb -x "$first/$deb" "$root"
  dpkg-deb -e "$first/$deb" "$work/control-$deb"
done
leaks=$(grep -rlaF -e "$work" -e "$tree" "$root" "$work"/control-* || true)
[ -z "$leaks" ] || fail "the packages name a folder of the building machine: $leaks"

echo "== desktop entry, metainfo, version and manual page of the package"
desktop-file-validate "$root/usr/share/applications/snake-arena.desktop" || fail "the desktop entry does not validate"
metainfo=$(ls "$root"/usr/share/metainfo/*.metainfo.xml 2> /dev/null | head -n 1)
version=$(dpkg-deb -f "$first/${debs[0]}" Version)
check_metainfo "$metainfo" "$version"
said=$(env -i PATH=/usr/bin:/bin HOME="$work/home" "$root/usr/games/snake-arena" --version) || fail "--version failed"
[ "$said" = "snake-arena $version" ] || fail "--version says \"$said\", the package is $version"
check_manpage "$root/usr/share/man/man6/snake-arena.6.gz" "$version"

echo "== the metainfo's screenshots, taken by the game"
if cmake --build "$first" --target snake_screenshots > "$work/screenshots.log" 2>&1; then
  for shot in menu match; do
    grep -qF "$shot.png" "$metainfo" || fail "the metainfo does not show $shot.png"
    file "$first/screenshots/$shot.png" | grep -q 'PNG image data, 1280 x 720' ||
      fail "$shot.png is not a 1280x720 picture"
  done
else
  cat "$work/screenshots.log" >&2
  fail "the game could not take the metainfo's screenshots"
fi

finish "Debian packages"
