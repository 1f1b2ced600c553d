#!/usr/bin/env bash
# A long headless run: the bot plays round after round in one game mode for SECONDS of game
# time. Fails on a non-zero exit or a sanitizer report; prints the peak memory (resident set)
# of the first and of the last ten minutes of game time, which should match.
#   scripts/soak.sh MODE [SECONDS=3600] [SEED=1]
# NOSIGNAL_BIN picks the game (default build/asan/nosignal, the ./test build); the samples
# (game time, resident kB) go to build/soak/mode-MODE.csv.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:?usage: scripts/soak.sh MODE [SECONDS] [SEED]}
seconds=${2:-3600}
seed=${3:-1}
bin=${NOSIGNAL_BIN:-build/asan/nosignal}
[ -x "$bin" ] || { echo "soak: no $bin (run ./test, or set NOSIGNAL_BIN)" >&2; exit 2; }
out=build/soak
mkdir -p "$out"
data=$(mktemp -d)
events="$out/mode-$mode.events"
csv="$out/mode-$mode.csv"
# ASan holds freed memory back (256 MB by default) to catch use after free; that fills over the
# first twenty minutes of a soak and would hide the game's own curve, so it is kept small here.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:quarantine_size_mb=${SOAK_QUARANTINE_MB:-16}"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ALSOFT_DRIVERS=null
"$bin" --headless --autoplay --mode "$mode" --seed "$seed" --data-dir "$data" \
  --max-seconds "$seconds" --events >"$events" 2>"$out/mode-$mode.stderr" &
pid=$!
: >"$csv"
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
  t=$(tail -n 1 "$events" 2>/dev/null | grep -o '^{"t":[0-9.]*' | cut -d: -f2 || true)
  [ -n "$rss" ] && [ -n "$t" ] && echo "$t,$rss" >>"$csv"
  sleep 0.2
done
rc=0
wait "$pid" || rc=$?
if [ "$rc" -ne 0 ] || grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$out/mode-$mode.stderr"; then
  echo "soak: mode $mode FAILED (exit $rc), see $out/mode-$mode.stderr" >&2
  tail -n 30 "$out/mode-$mode.stderr" >&2
  exit 1
fi
rounds=$(grep -c '"state":"NextRound"' "$events" || true)
record=$(jq -c '.GAME_DATA | fromjson | {timePlayed, attemptsCount, deathsCount, playthroughtsCount, leverActivatedCount}' "$data/store.json")
awk -F, -v end="$seconds" -v mode="$mode" -v rounds="$rounds" -v rec="$record" '
  $1 <= 600 && $2 > first { first = $2 }
  $1 >= end - 600 && $2 > last { last = $2 }
  END { printf "soak: mode %s clean, %s rounds; peak memory first 10 min %.1f MB, last 10 min %.1f MB; %s\n",
        mode, rounds, first / 1024, last / 1024, rec }' "$csv"
rm -rf "$data"
