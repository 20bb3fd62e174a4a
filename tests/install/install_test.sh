#!/usr/bin/env bash
# Process tests of an installation: "cmake --install" into a temporary prefix,
# then the installed files used from folders that have nothing to do with the
# repository or the build.
#   game    - the installed camduel, started from an unrelated folder on a
#             real X display, finds its sounds and prints only the two camera
#             lines; with OPENCV_LOG_LEVEL=WARNING the camera library's own
#             warning comes back (the user's choice wins)
#   replay  - the installed camduel-replay --demo --headless --frames 30 from
#             another folder prints 30 frames, starts its sounds and reports
#             no missing sound file
#   desktop - the installed desktop entry passes desktop-file-validate
#   manual  - the installed manual page renders with "man -l" without a
#             warning, covers both programs and every exit status, and
#             carries the project's version
#
# usage: install_test.sh CASE BUILD_DIR CMAKE
# Exits 77 (skipped) when the case needs something this machine lacks.
set -u

case_name="$1"
build_dir="$2"
cmake_command="$3"

source "$(dirname "${BASH_SOURCE[0]}")/../lib/process_checks.sh"

prefix="$work/prefix"
if ! "$cmake_command" --install "$build_dir" --prefix "$prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    echo "FAIL: cmake --install"
    exit 1
fi
# An unrelated working directory: no data/ folder, not inside the build.
elsewhere="$work/elsewhere"
mkdir -p "$elsewhere"

camera_lines="ERROR: error allocating a video device
ERROR: please check your camera with AMCAP or other software"

xwin="$build_dir/tools/xwin"

# Looks once (for up to a second) for the game's own window; succeeds when it
# is found or the game has ended.
game_window_or_gone() {
    window="$("$xwin" find 1024 768 1000 "$app_pid")" || ! kill -0 "$app_pid" 2>/dev/null
}

# Succeeds once the game's window shows its grey background (the game draws
# it after its start-up), or the game has ended.
game_drawn_or_gone() {
    [ "$("$xwin" pixel "$window" 512 384 2>/dev/null)" == "100 100 100" ] || ! kill -0 "$app_pid" 2>/dev/null
}

# Runs the installed game from the unrelated folder until it shows its window
# with the game's background, so that it is past its start-up and has printed
# what it prints there, then ends it. Extra environment assignments come as
# arguments. Output (both streams) in $1.
run_game() {
    local out="$1"
    shift
    (cd "$elsewhere" && exec env SDL_AUDIODRIVER=dummy "$@" "$prefix/bin/camduel") >"$out" 2>&1 &
    app_pid=$!
    window=""
    wait_until game_window_or_gone
    # X reads no pixels off the screen, where freeglut puts part of the window.
    [ -z "$window" ] || "$xwin" move "$window" 0 0 || window=""
    if [ -z "$window" ] || ! wait_until game_drawn_or_gone || ! kill -0 "$app_pid" 2>/dev/null; then
        fail "the installed game showed no window with its background: $(cat "$out")"
    fi
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=""
}

case "$case_name" in
game)
    if [ -z "${DISPLAY:-}" ]; then echo "no DISPLAY; skipped"; exit 77; fi
    if [ -e /dev/video0 ]; then echo "a camera is present; the no-camera lines cannot be seen"; exit 77; fi
    run_game "$work/quiet.txt"
    expect_eq "the game's own two camera lines, nothing else" "$(cat "$work/quiet.txt")" "$camera_lines"

    run_game "$work/chosen.txt" OPENCV_LOG_LEVEL=WARNING
    if grep -q 'WARN.*VIDEOIO' "$work/chosen.txt"; then
        echo "ok: OPENCV_LOG_LEVEL=WARNING brings the camera library's warning back"
    else
        fail "OPENCV_LOG_LEVEL=WARNING: no camera library warning in: $(cat "$work/chosen.txt")"
    fi
    if grep -q "Could not load sound file" "$work/chosen.txt"; then
        fail "sound files not found: $(cat "$work/chosen.txt")"
    fi
    ;;
replay)
    other="$work/other"
    mkdir -p "$other"
    (cd "$other" && SDL_AUDIODRIVER=dummy "$prefix/bin/camduel-replay" --demo --headless --frames 30) \
        >"$work/frames.txt" 2>"$work/log.txt"
    expect_eq "exit status" "$?" "0"
    expect_eq "frames printed" "$(grep -c '^{"frame": ' "$work/frames.txt")" "30"
    if grep -q '"sounds": \["laser' "$work/frames.txt"; then
        echo "ok: laser sounds started"
    else
        fail "no laser sound in 30 frames"
    fi
    expect_eq "log lines (no missing sound file)" "$(cat "$work/log.txt")" ""
    ;;
desktop)
    command -v desktop-file-validate >/dev/null || { echo "desktop-file-validate missing; skipped"; exit 77; }
    entry="$prefix/share/applications/camduel.desktop"
    expect_eq "desktop-file-validate output" "$(desktop-file-validate "$entry" 2>&1)" ""
    expect_eq "Categories" "$(sed -n 's/^Categories=//p' "$entry")" "Game;ActionGame;"
    expect_eq "Terminal" "$(sed -n 's/^Terminal=//p' "$entry")" "false"
    icon_count="$(find "$prefix/share/icons/hicolor" -path '*/apps/camduel.png' | wc -l)"
    expect_eq "icon sizes installed" "$icon_count" "3"
    ;;
manual)
    command -v man >/dev/null || { echo "man missing; skipped"; exit 77; }
    page="$prefix/share/man/man6/camduel.6"
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
    expect_eq "man -l warnings" "$warnings" ""
    text="$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)"
    for wanted in "KEYS" "Escape" "camduel-replay" "--demo" "--headless" "--frames" "--fps" \
                  "--snapshot" "OPENCV_LOG_LEVEL"; do
        if grep -q -e "$wanted" <<<"$text"; then
            echo "ok: the page mentions $wanted"
        else
            fail "the page does not mention $wanted"
        fi
    done
    expect_eq "camduel-replay's page" "$(readlink "$prefix/share/man/man6/camduel-replay.6")" "camduel.6"
    # The page is filled from its template: the version, no placeholder left.
    version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")"
    expect_eq "placeholders left in the page" "$(grep -c '@[A-Za-z_]*@' "$page")" "0"
    expect_eq "version in the page's footer" "$(tail -n 1 <<<"$text" | grep -o "camduel $version")" \
        "camduel $version"
    if grep -q -e '--camera device' <<<"$(sed -n '/^SYNOPSIS/,/^DESCRIPTION/p' <<<"$text")"; then
        echo "ok: the synopsis names --camera as an input"
    else
        fail "the synopsis does not name --camera"
    fi
    # Every exit status the programs have, each with its causes.
    statuses="$(sed -n '/^EXIT STATUS/,/^ENVIRONMENT/p' <<<"$text" | tr -s ' \n' ' ')"
    for wanted in "status 0 when Escape" "status 1 when it cannot open an X display" \
                  "0 the input was replayed" "1 a snapshot or a recorded frame could not be written" \
                  "no frame arrived for a minute" "no X display for the window" "2 bad arguments" \
                  "3 a frame in the middle of the input cannot be read" "130, 143 SIGINT or SIGTERM"; do
        if grep -q -F -e "$wanted" <<<"$statuses"; then
            echo "ok: the exit statuses say \"$wanted\""
        else
            fail "the exit statuses lack \"$wanted\""
        fi
    done
    ;;
*)
    echo "unknown case $case_name"
    exit 2
    ;;
esac

[ "$failures" -eq 0 ] || exit 1
echo "PASS"
