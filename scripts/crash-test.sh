#!/usr/bin/env bash
# Crash durability of the progress store: starts the headless runner on one profile again and
# again, has it write preferences as fast as it can (each `prefs set` followed by a `prefs get` that
# prints the value once the write has returned, which is its acknowledgement), and kills it with
# SIGKILL at a random moment: while the store opens, during the first-run writes or among the
# script's own. After every kill the store is opened again and must hold every acknowledged write,
# open without any message (the opening's integrity check passed) and leave no damaged file aside.
#
#   scripts/crash-test.sh [KILLS]     default 50; CI runs a short form
#   SNAKE_BIN=path/to/snake-arena scripts/crash-test.sh 200
set -euo pipefail
cd "$(dirname "$0")/.."
kills="${1:-50}"
snake="${SNAKE_BIN:-build/ci/src/snake-arena}"
[ -x "$snake" ] || { echo "crash-test: no runner at $snake (build first, or set SNAKE_BIN)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
profile="$work/profile"
expected="$work/expected"   # "key value" for every acknowledged write so far
: >"$expected"
acked_total=0

for ((round = 1; round <= kills; round++)); do
  feed="$work/feed"
  rm -f "$feed" && mkfifo "$feed"
  "$snake" --headless --profile "$profile" --script - <"$feed" >"$work/out" 2>"$work/err" &
  runner=$!
  # Writes until the runner is gone; its pipe then breaks and the writer stops.
  ( for ((k = 1; ; k++)); do printf 'prefs set r%d_%d int %d\nprefs get r%d_%d\n' "$round" "$k" "$k" "$round" "$k"; done ) \
    >"$feed" 2>/dev/null &
  writer=$!
  # Up to a second and a half: the early kills land in the opening and the first-run writes.
  sleep "$((RANDOM % 2)).$(printf '%03d' $((RANDOM % 1000)))"
  kill -KILL "$runner" 2>/dev/null || true
  wait "$runner" 2>/dev/null || true
  kill "$writer" 2>/dev/null || true
  wait "$writer" 2>/dev/null || true

  # Only whole lines count: a value cut off by the kill was never acknowledged.
  acked=$(tr -cd '\n' <"$work/out" | wc -c)
  for ((k = 1; k <= acked; k++)); do echo "r${round}_$k $k"; done >>"$expected"
  acked_total=$((acked_total + acked))

  # Reopen: every acknowledged key must read back, and the opening must have nothing to say.
  awk '{ print "prefs get " $1 }' "$expected" >"$work/check"
  if ! "$snake" --headless --profile "$profile" --script "$work/check" >"$work/got" 2>"$work/check.err"; then
    echo "crash-test: round $round: the check run failed:" >&2
    cat "$work/check.err" >&2
    exit 1
  fi
  if ! paste -d' ' <(awk '{ print $1 }' "$expected") "$work/got" | cmp -s - "$expected"; then
    echo "crash-test: round $round: an acknowledged write is missing or changed:" >&2
    diff <(paste -d' ' <(awk '{ print $1 }' "$expected") "$work/got") "$expected" | head >&2
    exit 1
  fi
  if grep -q "Preferences:" "$work/check.err" || compgen -G "$profile/prefs.db.damaged-*" >/dev/null; then
    echo "crash-test: round $round: the store did not open cleanly:" >&2
    cat "$work/check.err" >&2
    exit 1
  fi
done
echo "crash-test: $kills kills, $acked_total acknowledged writes, every one of them kept; the store opened cleanly each time"
