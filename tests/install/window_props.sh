#!/usr/bin/env bash
# Prints the WM_CLASS and the icon sizes of the game's window, read with xprop while the game waits
# for its script on a pipe; run it under an X server (xvfb-run).
#   window_props.sh GAME PROFILE_DIR WORK_DIR
set -euo pipefail
game=$1
profile=$2
work=$3
fifo="$work/window.fifo"
mkfifo "$fifo"
"$game" --profile "$profile" --script - < "$fifo" > "$work/window.log" 2>&1 &
pid=$!
exec 3> "$fifo"
echo "frames 2" >&3
# The window appears once the game has started; the pipe keeps it open until it has been read.
for _ in $(seq 200); do
  xprop -name "Snake Arena" WM_CLASS > /dev/null 2>&1 && break
  sleep 0.05
done
xprop -name "Snake Arena" WM_CLASS _NET_WM_ICON | grep -E '^WM_CLASS|Icon \(' || true
exec 3>&-
wait "$pid"
