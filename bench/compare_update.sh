#!/bin/bash
# Before and after in one run: the side-by-side update benchmarks of this
# tree and of an earlier commit, run alternately so both see the same moments
# of a shared machine, with the median and the spread of each counter.
#
#   bench/compare_update.sh [BASE_COMMIT] [ROUNDS]
#
# BASE_COMMIT (default f7cb70e) is checked out as a git worktree next to this
# one (<tree>-base-<commit>, or BASE_TREE) unless it exists; both trees' game_bench targets
# are built into their build/ folders (configured here when missing).
set -euo pipefail

base=${1:-f7cb70e}
rounds=${2:-7}
here=$(cd "$(dirname "$0")/.." && pwd)
baseTree=${BASE_TREE:-"$here-base-$base"}

configureAndBuild() {
    local tree=$1
    if [ ! -f "$tree/build/CMakeCache.txt" ]; then
        # ccache where the machine has it; the build is the same without.
        local launcher=()
        if command -v ccache >/dev/null; then
            launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
        fi
        CCACHE_BASEDIR=$(dirname "$tree") cmake -S "$tree" -B "$tree/build" -DCMAKE_BUILD_TYPE=Release \
            "${launcher[@]}" -DCAMDUEL_BENCH=ON >/dev/null
    elif ! grep -q '^CAMDUEL_BENCH:BOOL=ON' "$tree/build/CMakeCache.txt"; then
        # A build configured without the benchmarks gets them.
        cmake -S "$tree" -B "$tree/build" -DCAMDUEL_BENCH=ON >/dev/null
    fi
    CCACHE_BASEDIR=$(dirname "$tree") cmake --build "$tree/build" -j2 --target game_bench >/dev/null
}

if [ ! -d "$baseTree" ]; then
    git -C "$here" worktree add --detach "$baseTree" "$base" >/dev/null
fi
configureAndBuild "$baseTree"
configureAndBuild "$here"

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
for ((round = 0; round < rounds; ++round)); do
    for side in base new; do
        tree=$here
        [ "$side" = base ] && tree=$baseTree
        "$tree/build/bench/game/game_bench" --benchmark_filter='BM_UpdateSideBySide' --benchmark_min_time=1 \
            --benchmark_format=json >"$results/$side-$round.json" 2>/dev/null
    done
done

python3 - "$results" "$rounds" "$base" <<'EOF'
import json, statistics, sys
folder, rounds, base = sys.argv[1], int(sys.argv[2]), sys.argv[3]
counters = ["update_over_bare", "update_us", "bare_us", "segmentation_us", "findBlobs_us", "findAim_us",
            "shotsAndHits_us", "contours"]
values = {}
for side in ("base", "new"):
    for r in range(rounds):
        with open(f"{folder}/{side}-{r}.json") as f:
            for b in json.load(f)["benchmarks"]:
                for c in counters:
                    values.setdefault((b["name"], side, c), []).append(b[c])
print(f"{rounds} alternating rounds; base = {base}, new = this tree; median [min .. max]")
for name in ("BM_UpdateSideBySide", "BM_UpdateSideBySideSpeckled"):
    print(name)
    for c in counters:
        line = f"  {c:18}"
        for side in ("base", "new"):
            v = values[(name, side, c)]
            line += f"  {side} {statistics.median(v):9.3f} [{min(v):.3f} .. {max(v):.3f}]"
        print(line)
EOF
