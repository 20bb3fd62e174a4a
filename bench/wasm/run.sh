#!/bin/bash
# One DuelGame::step on the busy benchmark frame, and its kernels, three ways
# in one run: the native build, the WebAssembly build under node, and the
# WebAssembly build in headless Chromium; the WebAssembly build both with
# simd128 and without. Prints each build's per-call times (median [min ..
# max] over the rounds, wall-clock microseconds) and the WebAssembly/native
# ratios, and checks that every build left the game in the same state.
#
#   bench/wasm/run.sh [ROUNDS] [STEPS_PER_ROUND]
#
# Builds what it needs: the native step_bench and write_busy_frame in build/
# (configured here when missing), everything else in build-wasm-bench/. Needs
# em++ (Debian's emscripten), node and /usr/bin/chromium.
set -euo pipefail

rounds=${1:-15}
steps=${2:-100}
root=$(cd "$(dirname "$0")/../.." && pwd)
out="$root/build-wasm-bench"
mkdir -p "$out"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# --- native build and the frame
if [ ! -f "$root/build/CMakeCache.txt" ]; then
    # ccache where the machine has it; the build is the same without.
    launcher=()
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    fi
    CCACHE_BASEDIR=$(dirname "$root") cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release \
        "${launcher[@]}" -DCAMDUEL_BENCH=ON >/dev/null
elif ! grep -q '^CAMDUEL_BENCH:BOOL=ON' "$root/build/CMakeCache.txt"; then
    # A build configured without the benchmarks gets them.
    cmake -S "$root" -B "$root/build" -DCAMDUEL_BENCH=ON >/dev/null
fi
CCACHE_BASEDIR=$(dirname "$root") cmake --build "$root/build" -j2 --target step_bench write_busy_frame >/dev/null
"$root/build/bench/wasm/write_busy_frame" "$out/busy.rgb"

# --- WebAssembly builds: the core's flags from one file, Highway's headers
# through a folder that holds nothing else.
mkdir -p "$out/hwy-include"
hwyInclude=$(sed -n 's/^HWY_INCLUDE_DIR:PATH=//p' "$root/build/CMakeCache.txt")
ln -sfn "$hwyInclude/hwy" "$out/hwy-include/hwy"
read -r -a coreFlags <<<"$(grep -v '^#' "$root/cmake/wasm-core-flags.txt" | xargs)"
includes=(-I"$root" -I"$out/hwy-include")

# The core's sources, from the one list both builds include.
mapfile -t coreSources < <(sed -n 's/^[[:space:]]*\([A-Za-z0-9_]*\.cpp\))\{0,1\}$/\1/p' "$root/core/sources.cmake")

# Compiles the core's sources into $out/<variant>/ with the given flags, only
# what changed. A source that does not compile with simd128 is compiled without
# it (and said so); one that does not compile at all is left out (and said
# so): the link then reports it only if the benchmark reaches it.
buildCore() {
    local variant=$1
    shift
    local flags=("$@")
    mkdir -p "$out/$variant"
    local objects=()
    for name in "${coreSources[@]}"; do
        local source="$root/core/$name"
        local object="$out/$variant/$(basename "$source" .cpp).o"
        if [ ! -f "$object" ] || [ -n "$(find "$root/core" -newer "$object" -name '*.[ch]*' -print -quit)" ]; then
            if ! em++ "${flags[@]}" "${includes[@]}" -c "$source" -o "$object" 2>"$object.log"; then
                local plain=()
                for f in "${flags[@]}"; do [ "$f" = -msimd128 ] || plain+=("$f"); done
                if [ ${#plain[@]} -ne ${#flags[@]} ] && em++ "${plain[@]}" "${includes[@]}" -c "$source" -o "$object" 2>"$object.log"; then
                    echo "note ($variant): core/$(basename "$source") does not compile with simd128; built without it" >&2
                else
                    rm -f "$object"
                    echo "note ($variant): core/$(basename "$source") does not compile for WebAssembly; left out:" \
                        "$(grep -m1 error "$object.log")" >&2
                    continue
                fi
            fi
        fi
        objects+=("$object")
    done
    rm -f "$out/$variant/libcore.a"
    emar rcs "$out/$variant/libcore.a" "${objects[@]}"
    em++ "${flags[@]}" "${includes[@]}" -c "$root/bench/wasm/StepBench.cpp" -o "$out/$variant/StepBench.o"
    # --embed-file puts the frame inside the program, for node and the page
    # alike; one .js file holds everything. Symbols of sources left out
    # become stubs that abort if called.
    (cd "$out" && em++ "${flags[@]}" "$variant/StepBench.o" "$variant/libcore.a" -o "step-$variant.js" \
        -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node,web -sSINGLE_FILE=1 -sERROR_ON_UNDEFINED_SYMBOLS=0 \
        --embed-file busy.rgb@/busy.rgb 2>"$variant/link.log") || { cat "$out/$variant/link.log" >&2; exit 1; }
    grep -o "undefined symbol: [^ ]*" "$out/$variant/link.log" | sed "s/^/note ($variant): /" >&2 || true
}
plainFlags=()
for f in "${coreFlags[@]}"; do [ "$f" = -msimd128 ] || plainFlags+=("$f"); done
buildCore simd128 "${coreFlags[@]}"
buildCore plain "${plainFlags[@]}"

# --- runs
"$root/build/bench/wasm/step_bench" "$out/busy.rgb" "$rounds" "$steps" >"$out/result-native.json"
for variant in simd128 plain; do
    node --no-experimental-fetch "$out/step-$variant.js" /busy.rgb "$rounds" "$steps" >"$out/result-node-$variant.json"
done

cp "$root/bench/wasm/step.html" "$out/step.html"
rm -f "$out"/result-chromium-*.json "$out/browser.log" "$out/port"
python3 "$root/bench/wasm/serve.py" "$out" "$out/port" &
server=$!
profile=$(mktemp -d)
trap 'kill $server 2>/dev/null || true; rm -rf "$profile"' EXIT
for ((i = 0; i < 50; ++i)); do [ -s "$out/port" ] && break; sleep 0.1; done
port=$(cat "$out/port")
for variant in simd128 plain; do
    /usr/bin/chromium --headless --no-sandbox --disable-gpu --disable-background-networking --disable-extensions \
        --no-first-run --user-data-dir="$profile" \
        "http://127.0.0.1:$port/step.html?build=step-$variant&rounds=$rounds&steps=$steps" >/dev/null 2>&1 &
    browser=$!
    # The page posts its result as result-step-<variant>.json.
    for ((i = 0; i < 1200; ++i)); do [ -s "$out/result-step-$variant.json" ] && break; sleep 0.25; done
    kill "$browser" 2>/dev/null || true
    wait "$browser" 2>/dev/null || true
    if [ ! -s "$out/result-step-$variant.json" ]; then
        echo "chromium gave no result for $variant; browser log:" >&2
        cat "$out/browser.log" >&2 2>/dev/null || true
        exit 1
    fi
    mv "$out/result-step-$variant.json" "$out/result-chromium-$variant.json"
done

python3 - "$out" <<'EOF'
import json, sys
out = sys.argv[1]
runs = [("native", "native"), ("node simd128", "node-simd128"), ("chromium simd128", "chromium-simd128"),
        ("node plain", "node-plain"), ("chromium plain", "chromium-plain")]
results = {name: json.load(open(f"{out}/result-{file}.json")) for name, file in runs}
native = results["native"]
pieces = [k[:-3] for k in native if k.endswith("_us")]
print(f"per call, microseconds: median [min .. max] over {native['rounds']} rounds of {native['stepsPerRound']}; "
      f"ratio = median / native median")
print(f"{'':24}" + "".join(f"{name:>30}" for name, _ in runs))
for piece in pieces:
    line = f"{piece:24}"
    for name, _ in runs:
        med, lo, hi = results[name][piece + "_us"]
        ratio = "" if name == "native" else f" x{med / native[piece + '_us'][0]:.2f}"
        line += f"{f'{med:.1f} [{lo:.1f}..{hi:.1f}]{ratio}':>30}"
    print(line)
print("built kernel: " + ", ".join(f"{name} {results[name]['builtKernel']}" for name, _ in runs))
same = True
for stage in native["checksums"]:
    differing = [name for name, _ in runs if results[name]["checksums"][stage] != native["checksums"][stage]]
    same = same and not differing
    print(f"state after the steps, {stage}: " + ("the same in every build" if not differing
                                                  else "DIFFERS from native in " + ", ".join(differing)))
agree = all(results[name]["kernelsAgree"] for name, _ in runs)
print(f"every segmentation kernel gives the game's masks: {'yes' if agree else 'NO'}; "
      f"blobs {native['blobs']}, outline points {native['outlinePoints']}")
sys.exit(0 if same and agree else 1)
EOF
