#!/usr/bin/env bash
# Makes the README's two pictures from the replay tool's synthetic duel: the
# game's window (docs/game.png) and the same camera frame with the calibration
# view on (docs/calibration.png), each saved by --snapshot. Needs the build in
# build/ (camduel-replay); always starts an Xvfb of its own, so the pictures
# do not depend on the desktop it runs on. The pictures are committed.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

cmake --build "$build_dir" --target camduel-replay -j2
unset DISPLAY
start_xvfb_if_no_display

mkdir -p "$repo_root/docs"
# Frame 140 of the demo shows both players' blobs, aims and shots (as the icon).
frame=140
replay() {
    SDL_AUDIODRIVER=dummy "$build_dir/apps/replay/camduel-replay" --demo --frames $((frame + 1)) "$@" >/dev/null
}
replay --snapshot "$frame:$repo_root/docs/game.png"
echo "docs/game.png"
replay --calibration --snapshot "$frame:$repo_root/docs/calibration.png"
echo "docs/calibration.png"
