#!/usr/bin/env bash
# Soak test of the replay tool on the built-in demo, with figures:
#   1. headless for FRAMES camera frames (default 200000);
#   2. in a window for SECONDS seconds (default 120), then closed as a close
#      box would close it;
# with the resident memory (VmRSS) sampled every second. After a warm-up (the
# first WARMUP samples, default 10) it must grow by less than 1 MiB.
#   3. LeakSanitizer: the same two runs, shorter, from the ASan build
#      (build-asan, made by scripts/sanitize.sh; skipped when absent): no leak
#      may be reported outside the suppressed third-party libraries.
# Uses the Release build in build/ (scripts/test.sh makes it). Needs DISPLAY
# for the window runs. Usage: scripts/soak.sh [FRAMES [SECONDS [WARMUP]]]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

frames="${1:-200000}"
seconds="${2:-120}"
warmup="${3:-10}"
replay="$build_dir/apps/replay/camduel-replay"
xwin="$build_dir/tools/xwin"
asan_replay="$repo_root/build-asan/apps/replay/camduel-replay"
limit_kib=1024
failed=0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$repo_root"

rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null || true; }

# Samples the process's VmRSS every second into FILE until it ends or, with
# a limit, until LIMIT seconds have passed.
sample_rss() {
    local pid="$1" file="$2" limit="${3:-0}" n=0 v
    : >"$file"
    while kill -0 "$pid" 2>/dev/null; do
        v="$(rss_kib "$pid")"
        [ -n "$v" ] && echo "$v" >>"$file"
        n=$((n + 1))
        [ "$limit" -gt 0 ] && [ "$n" -ge "$limit" ] && break
        sleep 1
    done
}

# Prints the figures of one sample file and fails the soak when the memory
# after warm-up grew by 1 MiB or more.
judge_rss() {
    local name="$1" file="$2" count
    count="$(wc -l <"$file")"
    if [ "$count" -le "$warmup" ]; then
        echo "$name: only $count samples, fewer than the warm-up of $warmup" >&2
        failed=1
        return
    fi
    local figures
    figures="$(awk -v w="$warmup" 'NR == w { base = $1 } NR >= w { if ($1 > max) max = $1; last = $1 }
        NR == 1 { first = $1 }
        END { printf "%d %d %d %d %d", first, base, max, last, max - base }' "$file")"
    read -r first base max last growth <<<"$figures"
    echo "$name: $count samples; VmRSS first ${first} KiB, after warm-up ${base} KiB, peak ${max} KiB," \
        "last ${last} KiB; growth after warm-up ${growth} KiB (limit < ${limit_kib} KiB)"
    if [ "$growth" -ge "$limit_kib" ]; then failed=1; fi
}

# Starts the windowed demo, returns once its 1024x768 window is there.
start_window() {
    local program="$1" log="$2"
    "$program" --demo >/dev/null 2>"$log" &
    window_pid=$!
    window_id="$("$xwin" find 1024 768 20000)"
}

# Closes the window as a close box would and waits for the program; its exit
# status goes to window_status.
close_window() {
    "$xwin" close "$window_id" >/dev/null
    window_status=0
    wait "$window_pid" || window_status=$?
}

echo "== headless demo, $frames frames"
start=$(date +%s)
"$replay" --demo --headless --frames "$frames" >/dev/null 2>"$work/headless.err" &
pid=$!
sample_rss "$pid" "$work/headless.rss"
status=0
wait "$pid" || status=$?
echo "headless: status $status, $(( $(date +%s) - start )) s"
[ "$status" -eq 0 ] || failed=1
judge_rss "headless" "$work/headless.rss"

echo "== windowed demo, $seconds s"
start_window "$replay" "$work/window.err"
sample_rss "$window_pid" "$work/window.rss" "$seconds"
close_window
echo "window: closed after $seconds s, status $window_status"
[ "$window_status" -eq 0 ] || failed=1
judge_rss "window" "$work/window.rss"

if [ -x "$asan_replay" ]; then
    supp="$repo_root/tools/sanitizers"
    export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
    export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=1"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp"
    lsan_frames=$((frames / 10))
    echo "== LeakSanitizer: headless demo, $lsan_frames frames (build-asan)"
    status=0
    "$asan_replay" --demo --headless --frames "$lsan_frames" >/dev/null 2>"$work/lsan-headless.err" || status=$?
    echo "headless under ASan: status $status"
    grep -A3 "Suppressions used" "$work/lsan-headless.err" || true
    if [ "$status" -ne 0 ] || grep -q "ERROR: LeakSanitizer" "$work/lsan-headless.err"; then
        cat "$work/lsan-headless.err" >&2
        failed=1
    fi
    echo "== LeakSanitizer: windowed demo, 20 s (build-asan)"
    # Mesa's driver preloaded so that its leak suppression can name it (see
    # scripts/sanitize.sh).
    LD_PRELOAD=/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0" \
        start_window "$asan_replay" "$work/lsan-window.err"
    sleep 20
    close_window
    echo "window under ASan: status $window_status"
    grep -A3 "Suppressions used" "$work/lsan-window.err" || true
    if [ "$window_status" -ne 0 ] || grep -q "ERROR: LeakSanitizer" "$work/lsan-window.err"; then
        cat "$work/lsan-window.err" >&2
        failed=1
    fi
else
    echo "LeakSanitizer runs skipped: no build-asan (scripts/test.sh --sanitize makes it)"
fi

[ "$failed" -eq 0 ] && echo "soak: passed" || echo "soak: FAILED" >&2
exit "$failed"
