#!/usr/bin/env bash
# Installs every Debian package that building, testing and playing need.
# Idempotent: asks apt only for what is missing, so a second run is quick.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang clang-format clang-tidy libclang-rt-dev jq
  libgtest-dev libgmock-dev libbenchmark-dev
  libglfw3-dev libgles-dev libegl-dev libopenal-dev libglm-dev nlohmann-json3-dev libstb-dev
  fonts-dejavu-core
  xvfb xauth libgl1-mesa-dri mesa-utils
)

# The browser build and its tests (./scripts/deps.sh web): Emscripten with the acorn it needs,
# Debian's Chromium (never a downloaded browser), and fontTools to cut the fonts down. Node and
# npm come with Emscripten's nodejs where they are not there already.
if [ "${1:-}" = "web" ]; then
  PACKAGES+=(emscripten node-acorn chromium python3-fonttools)
  command -v npm >/dev/null || PACKAGES+=(npm)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

web_modules() {
  # playwright-core only, pinned by the lock file; it downloads no browser.
  local tests
  tests="$(cd "$(dirname "$0")/../web/tests" && pwd)"
  if [ "${1:-}" = "web" ] && [ ! -d "$tests/node_modules/playwright-core" ]; then
    (cd "$tests" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  fi
}

if [ ${#missing[@]} -eq 0 ]; then
  web_modules "${1:-}"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "deps: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
web_modules "${1:-}"
