#!/usr/bin/env bash
# Crash consistency: runs the game headless with the bot on one data folder and SIGKILLs it N
# times at random moments (during start-up, in play, inside saves); after every kill the stored
# record must parse, no counter may have gone back, and nothing may have been set aside as
# damaged.   scripts/killtest.sh [N=50]
# NOSIGNAL_BIN picks the game (default build/dev/nosignal, built if missing); KILLTEST_DIR the
# folder the data folder is made in (default $TMPDIR or /tmp: a disk-backed one makes saves
# take real time, so more kills land inside them).
set -euo pipefail
cd "$(dirname "$0")/.."
n=${1:-50}
bin=${NOSIGNAL_BIN:-build/dev/nosignal}
if [ ! -x "$bin" ]; then
  ./scripts/deps.sh
  cmake -S . -B build/dev -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build/dev -j "${JOBS:-$(nproc)}" --target nosignal
fi
dir=$(mktemp -d "${KILLTEST_DIR:-${TMPDIR:-/tmp}}/nosignal-killtest.XXXXXX")
# The shipped level, saving every half second of play instead of every 45, so that many kills
# land inside a save.
assets=$(mktemp -d)
cp -r assets/. "$assets/"
echo "tune manager saveDataCooldown=0.5" >>"$assets/levels/level1.txt"
export NOSIGNAL_ASSETS_DIR=$assets
trap 'rm -rf "$assets"' EXIT
counters='["timePlayed","leverActivatedCount","playthroughtsCount","attemptsCount","deathsCount","stepsCount","doorsOpenedCount","gatesClosedCount","pipesBurstedCount","cctvDetectionsCount","nullZonesUsedCount","blinksCount","awUsed","awLooted","batteryLooted","hidesInLocker","elevatorRides"]'

fail() {
  echo "killtest: $*" >&2
  echo "killtest: the data folder is kept in $dir" >&2
  exit 1
}

prev=""
inside=0
for i in $(seq 1 "$n"); do
  mode=$((RANDOM % 5))
  "$bin" --headless --autoplay --mode "$mode" --seed "$RANDOM" --data-dir "$dir" \
    --max-seconds 10000000 >/dev/null 2>>"$dir/stderr" &
  pid=$!
  sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.3f", 0.01 + r / 32767 * 1.2 }')"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -e "$dir/store.json.tmp" ] && inside=$((inside + 1))
  if [ ! -e "$dir/store.json" ]; then
    [ -z "$prev" ] || fail "kill $i: the store file is gone"
    continue
  fi
  if ! now=$(jq -er --argjson keys "$counters" \
    '.GAME_DATA | fromjson | [.[$keys[]]] | if all(type == "number") then @csv else error("not numbers") end' \
    "$dir/store.json" 2>/dev/null); then
    fail "kill $i: the stored record does not parse"
  fi
  if [ -n "$prev" ]; then
    back=$(awk -v a="$prev" -v b="$now" -v k="$counters" 'BEGIN {
      n = split(a, x, ","); split(b, y, ","); gsub(/[\[\]"]/, "", k); split(k, name, ",")
      for (j = 1; j <= n; j++) if (y[j] + 0 < x[j] + 0) printf "%s %s -> %s; ", name[j], x[j], y[j]
    }')
    [ -z "$back" ] || fail "kill $i: counters went back: $back"
  fi
  if compgen -G "$dir/store.json.*-*" >/dev/null; then
    fail "kill $i: a kill left data that had to be set aside: $(cd "$dir" && ls store.json.*-*)"
  fi
  prev=$now
done
[ -n "$prev" ] || fail "no run lived long enough to save"
echo "killtest: $n kills, $inside inside a save, the record always read and no counter went back"
echo "killtest: last record: $(jq -c --argjson keys "$counters" '.GAME_DATA | fromjson | with_entries(select(.key as $k | $keys | index($k)))' "$dir/store.json")"
rm -rf "$dir"
