#!/usr/bin/env bash
# Installs what is missing, builds everything in Release into build/, runs
# the test suite and checks the Debian package made from that build
# (scripts/check-package.sh). Without a DISPLAY it starts its own Xvfb for the
# window tests and stops it on exit. Exits non-zero when the build, a test or
# a package check fails.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
configure_and_build
start_xvfb_if_no_display

cd "$build_dir"
ctest --output-on-failure
"$repo_root/scripts/check-package.sh" "$build_dir"
