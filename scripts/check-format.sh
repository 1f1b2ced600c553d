#!/usr/bin/env bash
# Fails when a tracked C++ file is not as clang-format (.clang-format) would write it; prints
# each place. Fix with: clang-format -i FILE
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.h')
if ! out=$(echo "$files" | xargs clang-format --dry-run -Werror 2>&1); then
  echo "$out" | grep -E "error:" >&2
  echo "check-format: the files above differ from clang-format's layout" >&2
  exit 1
fi
echo "check-format: $(echo "$files" | wc -l) files as clang-format writes them"
