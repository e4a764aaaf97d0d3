#!/usr/bin/env bash
# Installs what is missing, builds the release preset with its demo content and starts the game.
# Without a display, or with --campaign, the game plays the demo's scripted campaign
# (tests/end_to_end/campaign-*.input, its parts in order on one fresh data folder). Headless, the
# folder of its frames (one every second of game time) is printed; in a window, each part closes a
# few seconds after its last event and the next one starts. The campaign's data, settings and
# desktop are fresh folders of their own: a demo run leaves the user's own files alone.
set -euo pipefail
cd "$(dirname "$0")/.."
campaign=0
if [ "${1:-}" = "--campaign" ]; then
  campaign=1
  shift
fi
tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
game=build/release/sunny-harbor
headless=0
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ "${SUNNY_HEADLESS:-0}" = "1" ]; then
  headless=1
fi
if [ "$headless" = 0 ] && [ "$campaign" = 0 ]; then
  exec "$game" "$@"
fi
data=$(mktemp -d "${TMPDIR:-/tmp}/sunny-harbor-data.XXXXXX")
mkdir -p "$data/desktop" "$data/config"
if [ "$headless" = 1 ]; then
  shots=$(mktemp -d "${TMPDIR:-/tmp}/sunny-harbor-shots.XXXXXX")
fi
for part in tests/end_to_end/campaign-summers.input tests/end_to_end/campaign-winter.input; do
  name=$(basename "$part" .input)
  # The part's last event, and a few seconds to see what it led to.
  last=$(grep -E '^[0-9]+ ' "$part" | tail -n 1 | cut -d' ' -f1)
  run=(env XDG_DATA_HOME="$data" XDG_CONFIG_HOME="$data/config" XDG_DESKTOP_DIR="$data/desktop"
       SUNNY_INPUT="$part" SUNNY_MANUAL_CLOCK=1 SUNNY_EXIT_AFTER_TICKS=$((last + 300)))
  if [ "$headless" = 1 ]; then
    mkdir -p "$shots/$name"
    "${run[@]}" SUNNY_HEADLESS=1 SUNNY_SCREENSHOT_DIR="$shots/$name" SUNNY_SCREENSHOT_EVERY=100 "$game" "$@"
  else
    "${run[@]}" "$game" "$@"
  fi
done
if [ "$headless" = 1 ]; then
  echo "No display: the demo campaign was played headless; its frames are in $shots"
fi
