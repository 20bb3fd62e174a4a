#!/usr/bin/env bash
# Installs what is missing, builds camduel in Release into build/ and starts it
# from the repository root, where its data/ folder is.
#
#   scripts/run.sh                   the game in its window
#   scripts/run.sh --web [--port N]  the game's page (scripts/web.sh --site
#                                    builds it into build-web/site/), served
#                                    on http://localhost:N/ (8080 unless
#                                    given) by scripts/serve-site.mjs, with
#                                    the signalling relay two pages meet
#                                    through at ws://localhost:N/relay
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

if [ "${1:-}" == "--web" ]; then
    shift
    port=8080
    while [ $# -gt 0 ]; do
        case "$1" in
            --port)
                if [ $# -lt 2 ] || ! [[ "$2" =~ ^[0-9]+$ ]] || [ "$2" -lt 1 ] || [ "$2" -gt 65535 ]; then
                    echo "$0: --port needs a port number from 1 to 65535" >&2
                    exit 2
                fi
                port="$2"
                shift 2
                ;;
            *)
                echo "usage: $0 [--web [--port N]]  (--web: the page and its relay at /relay, on port N, 8080 unless given)" >&2
                exit 2
                ;;
        esac
    done
    "$repo_root/scripts/web.sh" --site
    # Browsers give a page the camera on localhost (or https) only; the
    # server listens there and prints the one address to open. The same
    # port carries the relay (/relay) through which two pages meet.
    exec node "$repo_root/scripts/serve-site.mjs" "$repo_root/build-web/site" "$port"
fi

install_missing_packages
cmake -S "$repo_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release
# The replay tool is built alongside, for trying the game without a webcam.
cmake --build "$build_dir" --target camduel camduel-replay -j2

cd "$repo_root"
exec "$build_dir/apps/camduel/camduel"
