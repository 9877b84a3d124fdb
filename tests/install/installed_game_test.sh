#!/usr/bin/env bash
# Installs the game from a build tree into a temporary folder, moves the installed copy elsewhere,
# and plays it there with a clean environment: headless with a script, and offscreen with a
# screenshot that must show real pictures. Then checks the desktop entry, icon, manual page and
# --version, that a copy without its data says so, and that the Debian packages hold a game that runs.
#   installed_game_test.sh BUILD_DIR PICTURE_CHECK VERSION [CMAKE [CPACK]]
# The build tree is only read, so the other tests can use it at the same time.
set -euo pipefail

build=$(realpath "$1")
picture_check=$2
version_expected=$3
cmake=${4:-cmake}
cpack=${5:-cpack}
work=$(mktemp -d "${TMPDIR:-/tmp}/snake_installed.XXXXXX")
trap 'rm -rf "$work"' EXIT
# shellcheck source=package_checks.sh
source "$(dirname "$0")/package_checks.sh"
# The game as a player's session would start it: no variables from this shell or the build.
run_clean() {
  env -i PATH=/usr/bin:/bin HOME="$work/home" LANG=C.UTF-8 "$@"
}

echo "== install into a staging folder (DESTDIR) with prefix /opt/snake-arena"
DESTDIR="$work/stage" "$cmake" --install "$build" --prefix /opt/snake-arena > "$work/install.log"
# Moved away from the prefix it was installed for: the game must find its data beside itself.
mv "$work/stage/opt/snake-arena" "$work/game"
game="$work/game"
case "$(realpath "$game")/" in
  "$build"/*) echo "FAIL: the installed copy $game lies inside the build tree $build" >&2; exit 1 ;;
esac
for file in games/snake-arena share/games/snake-arena/arena.json share/games/snake-arena/links.json \
            share/games/snake-arena/screens share/games/snake-arena/art/skins.json share/games/snake-arena/pages/privacy.html \
            share/games/snake-arena/gen/locale/zh_CN/pages/privacy.html share/games/snake-arena/gen/locale/zh_CN/pages/pages.css \
            share/games/snake-arena/gen/ground_0.png share/games/snake-arena/gen/sfx_click.wav \
            share/games/snake-arena/gen/music_loop.ogg share/games/snake-arena/gen/icon/snake-arena.png \
            share/applications/snake-arena.desktop share/man/man6/snake-arena.6.gz; do
  [ -e "$game/$file" ] || fail "not installed: $file"
done
for size in 16 22 24 32 48 64 128 256 512; do
  icon="$game/share/icons/hicolor/${size}x${size}/apps/snake-arena.png"
  if [ ! -f "$icon" ]; then
    fail "no ${size}x${size} icon"
  elif ! "$picture_check" "$icon" "$size" "$size" 16 > /dev/null 2>&1; then
    fail "the ${size}x${size} icon is not a ${size}x${size} picture"
  fi
done
ls "$game"/share/games/snake-arena/gen/*.stamp > /dev/null 2>&1 && fail "build stamps were installed"

echo "== desktop entry, metainfo, manual page and version"
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$game/share/applications/snake-arena.desktop" || fail "the desktop entry does not validate"
else
  fail "desktop-file-validate is missing (package desktop-file-utils, see scripts/setup.sh)"
fi
grep -q '^Exec=snake-arena$' "$game/share/applications/snake-arena.desktop" || fail "the desktop entry does not start snake-arena"
check_metainfo "$(ls "$game"/share/metainfo/*.metainfo.xml 2> /dev/null | head -n 1)" "$version_expected"
check_manpage "$game/share/man/man6/snake-arena.6.gz" "$version_expected"
version=$(run_clean "$game/games/snake-arena" --version) || fail "--version failed"
[ "$version" = "snake-arena $version_expected" ] || fail "--version says \"$version\", not snake-arena $version_expected"

echo "== the window: its class is the desktop entry's StartupWMClass, and it shows the game's icon"
wmclass=$(sed -n 's/^StartupWMClass=//p' "$game/share/applications/snake-arena.desktop")
[ -n "$wmclass" ] || fail "the desktop entry has no StartupWMClass"
if command -v xvfb-run > /dev/null && command -v xprop > /dev/null; then
  props=$(env -i PATH=/usr/bin:/bin HOME="$work/home" xvfb-run -a -s "-screen 0 1280x720x24" \
          bash "$(dirname "$0")/window_props.sh" "$game/games/snake-arena" "$work/profile6" "$work") ||
    fail "the window run failed: $(cat "$work/window.log")"
  grep -qx "WM_CLASS(STRING) = \"$wmclass\", \"$wmclass\"" <<< "$props" || fail "the window's class is not $wmclass: $props"
  grep -q 'Icon (128 x 128)' <<< "$props" || fail "the window shows no 128x128 icon: $props"
else
  fail "xvfb-run or xprop is missing (packages xvfb and x11-utils, see scripts/setup.sh)"
fi

echo "== headless: the menu's privacy page, then a match"
pages="$game/share/games/snake-arena/pages"
cat > "$work/headless.txt" << 'EOF'
seconds 0.6
frames 2
click OpenPrivacyPolicy
dump pages
click OnPlayButton
seconds 3
expect scene == Game
expect snakes.player.points > 0
EOF
if out=$(run_clean "$game/games/snake-arena" --headless --seed 5 --profile "$work/profile1" --script "$work/headless.txt" 2>&1); then
  grep -qF "\"file://$pages/privacy.html\"" <<< "$out" || fail "the privacy page is not the installed one: $out"
else
  fail "the headless run failed: $out"
fi
# In Chinese the same button opens the Chinese page, installed beside the Chinese catalogue.
if out=$(run_clean "$game/games/snake-arena" --headless --seed 5 --language zh_CN --profile "$work/profile1" --script "$work/headless.txt" 2>&1); then
  grep -qF "\"file://$game/share/games/snake-arena/gen/locale/zh_CN/pages/privacy.html\"" <<< "$out" ||
    fail "the Chinese privacy page is not the installed one: $out"
else
  fail "the headless run in Chinese failed: $out"
fi

echo "== offscreen: a screenshot of the match"
cat > "$work/offscreen.txt" << EOF
seconds 0.6
frames 2
click OnPlayButton
seconds 1.5
screenshot $work/shot.png
EOF
if out=$(run_clean "$game/games/snake-arena" --offscreen --verbose --seed 5 --profile "$work/profile2" --script "$work/offscreen.txt" 2>&1); then
  "$picture_check" "$work/shot.png" 1280 720 || fail "the screenshot is not a drawn frame"
  if grep -E 'Sprites: (no pictures|cannot read|no picture named)' <<< "$out"; then
    fail "the installed pictures were not all found"
  fi
else
  fail "the offscreen run failed: $out"
fi

echo "== a copy without its data, then the same copy pointed at the data by SNAKE_ASSETS_DIR"
mkdir -p "$work/bare/games"
cp "$game/games/snake-arena" "$work/bare/games/snake-arena"
status=0
err=$(run_clean "$work/bare/games/snake-arena" --headless --frames 1 --profile "$work/profile3" 2>&1 > /dev/null) || status=$?
[ "$status" -eq 3 ] || fail "a copy with no data exited $status, not 3"
[ "$(wc -l <<< "$err")" -eq 1 ] || fail "expected one line about the missing data, got: $err"
grep -qF "$work/bare/share/games/snake-arena" <<< "$err" || fail "the message does not name the folder looked in: $err"
grep -qF "$build" <<< "$err" && fail "a copy outside the build tree looked in it: $err"
env -i PATH=/usr/bin:/bin HOME="$work/home" SNAKE_ASSETS_DIR="$game/share/games/snake-arena" \
  "$work/bare/games/snake-arena" --headless --frames 30 --profile "$work/profile4" > /dev/null ||
  fail "the copy does not run with SNAKE_ASSETS_DIR set"

echo "== the Debian packages: the game, and its data apart"
if "$cpack" --config "$build/CPackConfig.cmake" -B "$work/deb" > "$work/cpack.log" 2>&1; then
  deb="$work/deb/snake-arena_${version_expected}_$(dpkg --print-architecture).deb"
  data_deb="$work/deb/snake-arena-data_${version_expected}_all.deb"
  [ -f "$deb" ] && [ -f "$data_deb" ] || fail "cpack did not make both packages: $(ls "$work/deb")"
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  for lib in "snake-arena-data (= $version_expected)" libc6 libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 \
             libsdl2-ttf-2.0-0 libsqlite3-0; do
    grep -qE "(^|, )${lib//[()=]/.}( |,|$)" <<< "$depends" || fail "the game's package does not depend on $lib"
  done
  [ "$(dpkg-deb -f "$data_deb" Architecture)" = all ] || fail "the data package is not Architecture: all"
  dpkg-deb -c "$deb" | grep -q ' ./usr/share/games/' && fail "the game's package holds data files"
  dpkg-deb -c "$data_deb" | grep -qE ' ./usr/(games|bin)/' && fail "the data package holds a program"
  data_files=$(dpkg-deb -c "$data_deb")
  for page in pages gen/locale/zh_CN/pages; do
    grep -q " ./usr/share/games/snake-arena/$page/terms.html\$" <<< "$data_files" || fail "the data package has no $page/terms.html"
  done
  dpkg-deb -x "$deb" "$work/root"
  dpkg-deb -x "$data_deb" "$work/root"
  [ -f "$work/root/usr/share/applications/snake-arena.desktop" ] || fail "the package has no desktop entry"
  run_clean "$work/root/usr/games/snake-arena" --headless --seed 5 --profile "$work/profile5" --script "$work/headless.txt" > /dev/null ||
    fail "the packaged game does not play"
else
  cat "$work/cpack.log" >&2
  fail "cpack could not build the Debian packages"
fi

finish "installed game"
