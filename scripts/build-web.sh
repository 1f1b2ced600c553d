#!/usr/bin/env bash
# Builds the browser bundle into build/web (nosignal.js, .wasm, .data and the page) with
# Debian's Emscripten, and prints its sizes, raw and gzipped.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
export NODE_PATH=/usr/share/nodejs
cmake --preset web -DNOSIGNAL_WERROR="${NOSIGNAL_WERROR:-OFF}" >/dev/null
cmake --build --preset web -j "$jobs"
total=0
for f in nosignal.js nosignal.wasm nosignal.data; do
  raw=$(stat -c %s "build/web/$f")
  gz=$(gzip -9c "build/web/$f" | wc -c)
  total=$((total + gz))
  printf 'web: %-14s %8d bytes, %8d gzipped\n' "$f" "$raw" "$gz"
done
printf 'web: first load %d bytes gzipped\n' "$total"
