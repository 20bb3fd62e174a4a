#!/usr/bin/env bash
# Installs what is missing, builds camduel in Release into build/ and starts it
# from the repository root, where its data/ folder is.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
cmake -S "$repo_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release
# The replay tool is built alongside, for trying the game without a webcam.
cmake --build "$build_dir" --target camduel camduel-replay -j2

cd "$repo_root"
exec "$build_dir/apps/camduel/camduel"
