#!/usr/bin/env bash
# Prints the WM_CLASS and the icon sizes of the game's window, read with xprop while the game waits
# for the rest of its script on a pipe; run it under an X server (xvfb-run).
#   window_props.sh GAME PROFILE_DIR WORK_DIR
set -euo pipefail
game=$1
profile=$2
work=$3
mkfifo "$work/window.in" "$work/window.out"
"$game" --profile "$profile" --script - < "$work/window.in" > "$work/window.out" 2> "$work/window.log" &
pid=$!
exec 3> "$work/window.in" 4< "$work/window.out"
# The dump's answer comes after the window was made, its icon set and two frames drawn.
printf 'frames 2\ndump scene\n' >&3
read -r -t 60 answer <&4 || { echo "the game did not answer its script" >&2; exit 1; }
cat <&4 > /dev/null 3>&- &
xprop -name "Snake Arena" WM_CLASS _NET_WM_ICON | grep -E '^WM_CLASS|Icon \(' || true
exec 3>&-
wait "$pid"
