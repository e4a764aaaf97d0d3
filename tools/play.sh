#!/usr/bin/env bash
# Installs what is missing, builds the release preset with its demo content and starts the game.
# Without a display the game runs headless for a while and the folder of its screenshots is printed.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
game=build/release/sunny-harbor
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ "${SUNNY_HEADLESS:-0}" = "1" ]; then
  shots=$(mktemp -d "${TMPDIR:-/tmp}/sunny-harbor-shots.XXXXXX")
  SUNNY_HEADLESS=1 SUNNY_MANUAL_CLOCK=1 SUNNY_EXIT_AFTER_TICKS=${SUNNY_EXIT_AFTER_TICKS:-3000} \
    SUNNY_SCREENSHOT_DIR="$shots" SUNNY_SCREENSHOT_EVERY=${SUNNY_SCREENSHOT_EVERY:-100} "$game" "$@"
  echo "No display: ran headless; screenshots are in $shots"
else
  exec "$game" "$@"
fi
