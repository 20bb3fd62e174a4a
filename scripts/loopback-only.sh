#!/usr/bin/env bash
# Runs a command in a network namespace of its own with only the loopback
# device up, so whatever it starts (a site server, browsers and their pages)
# reaches 127.0.0.1 and nothing else. The browser tests and benchmarks run
# this way, and their harness refuses to start anywhere else. Without root
# the namespace is made inside a user namespace of our own.
#   scripts/loopback-only.sh COMMAND [ARGS...]
set -euo pipefail
[ "$#" -ge 1 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(--map-root-user)
exec unshare --net "${as_root[@]}" sh -c 'ip link set lo up && exec "$@"' loopback-only "$@"
