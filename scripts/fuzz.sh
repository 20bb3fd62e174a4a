#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ (configured in
# common.sh) and runs each for a fixed time (default 30 s;
# `scripts/fuzz.sh 600` for ten minutes each), starting from the seeds in
# fuzz/corpus/<target>/. New inputs go to build-fuzz/fuzz-corpus/<target>/,
# so the seeds in the repository stay as they are; a crashing input is kept
# as build-fuzz/fuzz-artifacts/<target>-crash-*.
# Prints executions, coverage and findings per target; exits non-zero when a
# target found something.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

seconds="${1:-30}"
supp="$repo_root/tools/sanitizers"
targets=(blobs update replay_args file_source lockstep)

configure_fuzz_build
timed "fuzz build" cmake --build "$fuzz_dir" -j2 --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp"
export SDL_AUDIODRIVER=dummy
# Kept from probing gphoto2, whose leaks cannot be suppressed by name (see
# scripts/sanitize.sh).
export OPENCV_VIDEOIO_PRIORITY_GPHOTO2=0

mkdir -p "$fuzz_dir/fuzz-artifacts"
rm -f "$fuzz_dir"/fuzz_*.result

# Runs one target for the set time; its summary line goes to $fuzz_dir/fuzz_TARGET.result.
run_target() {
    local target="$1" work="$fuzz_dir/fuzz-corpus/$1" log="$fuzz_dir/fuzz_$1.log" findings runs cov
    mkdir -p "$work"
    # The game's sounds are read from data/ under the working directory.
    if (cd "$repo_root" && "$fuzz_dir/fuzz/fuzz_$target" "$work" "$repo_root/fuzz/corpus/$target" \
            -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -max_len=65536 \
            -print_final_stats=1 -artifact_prefix="$fuzz_dir/fuzz-artifacts/$target-") >"$log" 2>&1; then
        findings=0
    else
        findings=1
    fi
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
    cov="$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1)"
    echo "$findings fuzz_$target: ${seconds}s, ${runs:-?} executions, ${cov:-no coverage line}, findings: $findings" \
        >"$fuzz_dir/fuzz_$target.result"
}

# Each target is one process on one core: two run side by side, so a
# two-core machine spends the set time on every pair instead of every target.
jobs="${CAMDUEL_FUZZ_JOBS:-2}"
running=0
for target in "${targets[@]}"; do
    run_target "$target" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n || true
        running=$((running - 1))
    fi
done
wait || true

failed=0
for target in "${targets[@]}"; do
    read -r findings summary <"$fuzz_dir/fuzz_$target.result" || { findings=1; summary="fuzz_$target: no result"; }
    echo "$summary"
    if [ "$findings" -ne 0 ]; then
        failed=1
        log="$fuzz_dir/fuzz_$target.log"
        grep -E -A40 'ERROR|invariant broken|exception escaped|deadly signal' "$log" | head -n 80 >&2 || tail -n 60 "$log" >&2
    fi
done
exit "$failed"
