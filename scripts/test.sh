#!/usr/bin/env bash
# Installs what is missing and runs one of the checks. Without a DISPLAY it
# starts its own Xvfb for the window tests and stops it on exit. Exits
# non-zero when a build, a test or a check fails.
#
#   scripts/test.sh             the layout check (scripts/format.sh --check),
#                               Release build into build/, the test suite,
#                               the browser page's tests (scripts/web.sh) and
#                               the Debian package made from that build
#                               (scripts/check-package.sh)
#   scripts/test.sh --sanitize  the suite under AddressSanitizer + UBSan and
#                               the threaded parts under ThreadSanitizer
#                               (scripts/sanitize.sh)
#   scripts/test.sh --fuzz [S]  each fuzz target for S seconds, 30 unless
#                               given (scripts/fuzz.sh)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

mode="${1:-}"
case "$mode" in
    "" | --sanitize | --fuzz) ;;
    *)
        echo "usage: $0 [--sanitize | --fuzz [SECONDS]]" >&2
        exit 2
        ;;
esac

install_missing_packages
start_xvfb_if_no_display

case "$mode" in
    --sanitize)
        "$repo_root/scripts/sanitize.sh"
        ;;
    --fuzz)
        "$repo_root/scripts/fuzz.sh" "${2:-30}"
        ;;
    "")
        # The sources are laid out as .clang-format says before anything
        # is built from them.
        timed "layout check" "$repo_root/scripts/format.sh" --check
        timed "release build" configure_and_build
        cd "$build_dir"
        # Two at a time, one per core; the window tests take turns on the
        # display through their x_display lock.
        timed "suite" ctest --output-on-failure -j2
        # The game's page, built with emscripten and tested in chromium and
        # firefox-esr against this build's replay tool.
        timed "page build and browser tests" "$repo_root/scripts/web.sh" --test
        timed "package check" "$repo_root/scripts/check-package.sh" "$build_dir"
        ;;
esac
