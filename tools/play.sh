#!/usr/bin/env bash
# Installs what is missing, builds the release preset with its demo content and starts the game.
# Without a display the game plays the demo's scripted campaign (tests/end_to_end/campaign-*.input)
# headless from a fresh data folder, and the folder of its frames (one every second of game time)
# is printed.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
game=build/release/sunny-harbor
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ "${SUNNY_HEADLESS:-0}" = "1" ]; then
  shots=$(mktemp -d "${TMPDIR:-/tmp}/sunny-harbor-shots.XXXXXX")
  data=$(mktemp -d "${TMPDIR:-/tmp}/sunny-harbor-data.XXXXXX")
  mkdir -p "$data/desktop"
  for campaign in tests/end_to_end/campaign-*.input; do
    part=$(basename "$campaign" .input)
    # The part's last event, and a few seconds to see what it led to.
    last=$(grep -E '^[0-9]+ ' "$campaign" | tail -n 1 | cut -d' ' -f1)
    mkdir -p "$shots/$part"
    XDG_DATA_HOME="$data" XDG_DESKTOP_DIR="$data/desktop" SUNNY_INPUT="$campaign" \
      SUNNY_HEADLESS=1 SUNNY_MANUAL_CLOCK=1 SUNNY_EXIT_AFTER_TICKS=$((last + 300)) \
      SUNNY_SCREENSHOT_DIR="$shots/$part" SUNNY_SCREENSHOT_EVERY=100 "$game" "$@"
  done
  echo "No display: the demo campaign was played headless; its frames are in $shots"
else
  exec "$game" "$@"
fi
