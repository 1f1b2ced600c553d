#!/usr/bin/env bash
# Peak memory of a rendered level: runs the game's render benchmark in a window and reports the
# process's peak resident set size, with where the resident memory sat when it was highest
# (the heap and other private memory, shared memory such as the window's image, and mapped
# files: mostly the GL driver's libraries).
#
#   scripts/measure-memory.sh [-b BINARY] [-s WxH] [-t SECONDS] [-r RUNS] [-m MODE] [-e SEED]
#
# Needs a display: uses $DISPLAY when set, else starts its own Xvfb at the asked size.
# Defaults: build/release/nosignal, 1920x1080, 5 s of benchmark, 1 run, mode 0, seed 5.
# For who owns the heap, run the same command under heaptrack and read
#   heaptrack_print -f FILE --flamegraph-cost-type peak -F stacks.txt
set -euo pipefail

bin=build/release/nosignal size=1920x1080 secs=5 runs=1 mode=0 seed=5
while getopts "b:s:t:r:m:e:h" o; do
  case $o in
    b) bin=$OPTARG ;; s) size=$OPTARG ;; t) secs=$OPTARG ;; r) runs=$OPTARG ;;
    m) mode=$OPTARG ;; e) seed=$OPTARG ;;
    *) sed -n '2,12p' "$0"; exit 2 ;;
  esac
done
[[ -x $bin ]] || { echo "no game binary at $bin (build it first)" >&2; exit 1; }

xvfb=""
cleanup() { [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
if [[ -z ${DISPLAY:-} ]]; then
  for n in $(seq 90 140); do
    [[ -e /tmp/.X$n-lock ]] && continue
    Xvfb ":$n" -screen 0 "${size}x24" >/dev/null 2>&1 &
    xvfb=$!
    sleep 1
    if kill -0 "$xvfb" 2>/dev/null; then export DISPLAY=":$n"; break; fi
    xvfb=""
  done
  [[ -n $xvfb ]] || { echo "could not start Xvfb" >&2; exit 1; }
fi

# One sample of /proc/PID/smaps: resident kB as "total private-anon shared-mem files [top file]".
sample() {
  awk '
    /^[0-9a-f]+-[0-9a-f]+ / { name = $6; shm = ($6 ~ /^\/(SYSV|memfd:|dev\/shm)/) }
    /^Rss:/ {
      total += $2
      if (name == "" || name ~ /^\[/) anon += $2
      else if (shm) sh += $2
      else { files += $2; per[name] += $2 }
    }
    END {
      top = ""; best = 0
      for (n in per) if (per[n] > best) { best = per[n]; top = n }
      sub(/.*\//, "", top)
      printf "%d %d %d %d %s:%d\n", total, anon, sh, files, top, best
    }' "/proc/$1/smaps" 2>/dev/null || true
}

mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

printf "%-4s %9s | at the highest sample: %9s %9s %9s  %s\n" run "peak MB" "anon MB" "shm MB" \
  "files MB" "largest file"
for r in $(seq 1 "$runs"); do
  data=$(mktemp -d)
  timelog=$(mktemp)
  /usr/bin/time -v -o "$timelog" "$bin" --bench-render "$secs" --size "$size" --mode "$mode" \
    --seed "$seed" --data-dir "$data" >/dev/null 2>&1 &
  tpid=$!
  sleep 0.2
  pid=$(pgrep -P "$tpid" | head -1 || true)
  best="0 0 0 0 -:0"
  while kill -0 "$tpid" 2>/dev/null; do
    if [[ -n $pid ]]; then
      s=$(sample "$pid")
      [[ -n $s && ${s%% *} -gt ${best%% *} ]] && best=$s
    else
      pid=$(pgrep -P "$tpid" | head -1 || true)
    fi
    sleep 0.25
  done
  wait "$tpid" || true
  peak=$(awk '/Maximum resident set size/ { print $NF }' "$timelog")
  read -r _ anon sh files top <<<"$best"
  printf "%-4s %9s | %32s %9s %9s  %s MB\n" "$r" "$(mb "$peak")" "$(mb "$anon")" "$(mb "$sh")" \
    "$(mb "$files")" "${top%%:*} $(mb "${top##*:}")"
  rm -rf "$data" "$timelog"
done
