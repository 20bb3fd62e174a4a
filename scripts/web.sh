#!/usr/bin/env bash
# The game in a browser: installs what is missing (emscripten, chromium,
# firefox-esr through apt; the tests' pinned driver through npm ci), and
# builds the page into build-web/site/, a folder any static web server can
# host.
#
#   scripts/web.sh          build the site
#   scripts/web.sh --site   build the site only, without the tests' driver
#                           (what scripts/run.sh --web needs to serve it)
#   scripts/web.sh --test   build it, then run the browser tests (they run the
#                           desktop replay tool of build/ for the expected
#                           results, and the snapshot test needs a DISPLAY)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

mode="${1:-}"
case "$mode" in
    "" | --test | --site) ;;
    *)
        echo "usage: $0 [--test | --site]" >&2
        exit 2
        ;;
esac

install_missing_packages "$repo_root/scripts/web-packages.txt"
if ! command -v npm >/dev/null; then
    printf 'nodejs\nnpm\n' >"${TMPDIR:-/tmp}/camduel-node-packages.txt"
    install_missing_packages "${TMPDIR:-/tmp}/camduel-node-packages.txt"
fi

# emscripten's JavaScript tools need Debian's node modules (acorn) when the
# node on the path is not Debian's own.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
web_build="$repo_root/build-web"
emcmake cmake -S "$repo_root/web" -B "$web_build" -DCMAKE_BUILD_TYPE=Release >/dev/null
timed "page build" cmake --build "$web_build" -j2
echo "The page is in $web_build/site/"
[ "$mode" == "--site" ] && exit 0

# The tests' driver at the version package-lock.json pins; npm ci again only
# when the lock file changed. puppeteer-core downloads no browser. Without
# --test a failure here leaves the built page usable, so it only warns.
tests="$repo_root/tests/web"
if ! cmp -s "$tests/package-lock.json" "$tests/node_modules/.camduel-installed-lock"; then
    if (cd "$tests" && npm ci --no-audit --no-fund); then
        cp "$tests/package-lock.json" "$tests/node_modules/.camduel-installed-lock"
    elif [ "$mode" == "--test" ]; then
        exit 1
    else
        echo "$0: warning: npm ci failed in tests/web; the browser tests cannot run until it succeeds" >&2
    fi
fi

[ "$mode" == "--test" ] || exit 0

# The desktop replay tool gives the expected lines and pictures.
[ -f "$build_dir/CMakeCache.txt" ] || cmake -S "$repo_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" --target camduel-replay -j2
cd "$tests"
# Every test file of the folder, one at a time, so none is left out, in a
# network namespace that has only the loopback device.
timed "browser tests" "$repo_root/scripts/loopback-only.sh" node --test --test-concurrency=1 ./*.test.js
