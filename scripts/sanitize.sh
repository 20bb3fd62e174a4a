#!/usr/bin/env bash
# The sanitizer builds, each in a folder of its own:
#   build-asan  AddressSanitizer + UndefinedBehaviorSanitizer (first finding
#               ends the program), the whole test suite; clang at -O1 -g1
#               (common.sh);
#   build-tsan  ThreadSanitizer, the tests labelled "threads" (the cases
#               that start a thread: grabber and lockstep, capture hand-over
#               and mailbox, settings launcher, sound, the game fed by its capture
#               thread; see tests/CMakeLists.txt) and the replay tool in a
#               window for a few seconds.
# Findings in third-party libraries are suppressed by the files in
# tools/sanitizers/, one reason per entry; the project's own code never is.
# Needs DISPLAY (scripts/test.sh provides an Xvfb). Exits non-zero on the
# first build failure, failing test or finding.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

supp="$repo_root/tools/sanitizers"

# The ThreadSanitizer build: gcc, -O1 -g1 and a unity build, as the
# AddressSanitizer build.
sanitized_build() {
    local dir="$1" flags="$2"
    shift 2
    configure_checking_build "$dir" "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_EXE_LINKER_FLAGS=$flags"
    cmake --build "$dir" -j2 "$@"
}

tsan_flags="-fsanitize=thread -fno-omit-frame-pointer"

# Reports go to standard error; a finding ends the program with a failure
# status, so the test that ran it fails.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp"
export TSAN_OPTIONS="suppressions=$supp/tsan.supp:halt_on_error=1:exitcode=66:second_deadlock_stack=1"

# OpenCV's any-backend open also asks gphoto2 for cameras on every input it
# cannot read; gphoto2 leaks from camera drivers it unloads again, so no
# suppression can name them. The game never uses gphoto2 (V4L2 cameras and
# files), so the sanitizer runs keep OpenCV from probing it.
export OPENCV_VIDEOIO_PRIORITY_GPHOTO2=0

echo "== AddressSanitizer + UndefinedBehaviorSanitizer: the whole suite (build-asan)"
configure_asan_build
timed "asan build" cmake --build "$asan_dir" -j2
# Mesa unloads its driver module at exit, after which leak stacks through it
# read "<unknown module>"; preloaded, it stays and its suppression matches.
# ASan then no longer comes first in the library list, which it accepts when
# told so.
swrast="$(ls /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so)"
timed "asan suite" env -C "$asan_dir" LD_PRELOAD="$swrast" ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0" \
    ctest --output-on-failure -j2

echo "== ThreadSanitizer: the tests that start threads and the replay window (build-tsan)"
tsan_dir="$repo_root/build-tsan"
# threaded_tests builds every program with cases labelled "threads"; the
# other cases run in the build above.
timed "tsan build" sanitized_build "$tsan_dir" "$tsan_flags" --target threaded_tests camduel-replay
timed "tsan suite" env -C "$tsan_dir" ctest --output-on-failure --no-tests=error -j2 -L threads

# The replay tool in a window for a few seconds: capture thread, paced
# source, sound and the display loop together. Ended with SIGTERM; a TSan
# finding ends it earlier with status 66.
replay_log="$(mktemp)"
"$tsan_dir/apps/replay/camduel-replay" --demo >/dev/null 2>"$replay_log" &
replay_pid=$!
sleep 8
if ! kill -0 "$replay_pid" 2>/dev/null; then
    wait "$replay_pid" && status=0 || status=$?
    echo "the replay window ended early (status $status):" >&2
    cat "$replay_log" >&2
    exit 1
fi
kill -TERM "$replay_pid"
wait "$replay_pid" || true
if grep -q "WARNING: ThreadSanitizer" "$replay_log"; then
    echo "ThreadSanitizer findings in the replay window:" >&2
    cat "$replay_log" >&2
    exit 1
fi
rm -f "$replay_log"
echo "sanitizer builds: no findings"
