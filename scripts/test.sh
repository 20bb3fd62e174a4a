#!/usr/bin/env bash
# Installs what is missing, builds everything in Release into build/ and runs
# the test suite. Without a DISPLAY it starts its own Xvfb for the window
# tests and stops it on exit. Exits non-zero when the build or a test fails.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
configure_and_build
start_xvfb_if_no_display

cd "$build_dir"
ctest --output-on-failure
