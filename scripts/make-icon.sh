#!/usr/bin/env bash
# Makes the program icon from the game's own drawing: writes a few camera
# frames of a red and a blue wedge facing each other across the frame's
# diagonal (the icon-scene tool), runs the replay tool on them in a window,
# saves the window after the frame where the blue player's shot flies between
# the two shapes, and frames and scales the picture into
# dist/icons/camduel-SIZE.png for the sizes the install rules use. Needs the
# build in build/ (camduel-replay and the icon-scene and make-icon tools) and
# an X display; starts its own Xvfb when DISPLAY is unset. The icons are
# committed, so building and packaging need no display.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

cmake --build "$build_dir" --target camduel-replay icon-scene make-icon -j2
start_xvfb_if_no_display

work="$(mktemp -d)"
# Replaces common.sh's exit trap, so it stops that Xvfb too.
trap 'rm -rf "$work"; if [ -n "${camduel_xvfb_pid:-}" ]; then kill "$camduel_xvfb_pid" 2>/dev/null || true; fi' EXIT
# Frame 1: both shapes with their aims, the blue shot half-way between them,
# nobody hit yet (a hit would draw a shape white).
frame=1
"$build_dir/tools/icon-scene" "$work" $((frame + 1))
SDL_AUDIODRIVER=dummy "$build_dir/apps/replay/camduel-replay" "$work/f_%03d.png" --frames $((frame + 1)) \
    --snapshot "$frame:$work/snapshot.png" >/dev/null

for size in 48 128 256; do
    "$build_dir/tools/make-icon" "$work/snapshot.png" "$size" \
        "$repo_root/dist/icons/camduel-$size.png"
    echo "dist/icons/camduel-$size.png"
done
