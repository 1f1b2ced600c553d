#!/usr/bin/env bash
# clang-tidy with the repository's few bug-finding checks (.clang-tidy) over every translation
# unit of a build's compile database, in parallel; fails on any finding.
# usage: scripts/tidy.sh [BUILD_DIR]   (default build/asan, the build ./test makes)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/asan}
jobs=${JOBS:-$(nproc)}
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy: no $build/compile_commands.json (configure that build first)" >&2
  exit 2
fi
tidy=$(command -v clang-tidy || command -v clang-tidy-14)
runner=$(command -v run-clang-tidy || command -v run-clang-tidy-14)
# g++-only warning flags in the database mean nothing to clang.
extra=(-extra-arg=-Wno-unknown-warning-option)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
# Our sources only; the compile database also holds CMake's own stubs.
"$runner" -clang-tidy-binary "$tidy" -p "$build" -j "$jobs" -quiet "${extra[@]}" \
  "$PWD/(src|tests|bench|fuzz)/" >"$log" 2>&1 || status=1
files=$(grep -c -- ' -p=' "$log" || true)
if [ "$status" -ne 0 ]; then
  sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E "(warning|error):" | sort -u >&2 || cat "$log" >&2
  echo "tidy: findings above (fix them, or narrow a check in .clang-tidy with the reason)" >&2
  exit 1
fi
echo "tidy: no findings in $files files"
