#!/usr/bin/env bash
# Process tests of the frame on a real X display:
#   window   - a 1024x768 client area with an empty title
#   colours  - the background colour the app sets (or the default grey) fills
#              the window, and one-pixel marks land on the window pixel they
#              were drawn at, counted from the top-left corner
#   escape   - Escape ends the program with status 0 and runs the exit
#              sequence once, in order
#   close    - a window-manager close request does the same
#   gamemode - a game mode the display cannot enter is reported, and the
#              program runs in a normal window instead
#   covered  - with a second probe's window of the same size over the first,
#              the first is still found by its process and read back with
#              its own colours (tests running side by side share a display)
#
# usage: window_process_test.sh CASE PROBE_APP XWIN
# Exits 77 (skipped) without a DISPLAY.
set -u

case_name="$1"
probe="$2"
xwin="$3"

if [ -z "${DISPLAY:-}" ]; then
    echo "no DISPLAY; skipped"
    exit 77
fi

source "$(dirname "${BASH_SOURCE[0]}")/../lib/process_checks.sh"

probe_out="$work/out.txt"
probe_drawn_or_gone() { grep -q '^drawn$' "$probe_out" 2>/dev/null || ! kill -0 "$app_pid" 2>/dev/null; }

# Starts the probe with the given arguments, its output in $probe_out, and
# waits until it has finished five display passes; sets app_pid and window.
start_probe() {
    "$probe" "$@" >"$probe_out" 2>"$work/err.txt" &
    app_pid=$!
    wait_until probe_drawn_or_gone
    if ! grep -q '^drawn$' "$probe_out"; then
        echo "probe did not draw; output:"
        cat "$probe_out" "$work/err.txt"
        exit 1
    fi
    window="$(sed -n 's/^window //p' "$probe_out")"
    [ -n "$window" ] || { echo "probe printed no window id"; exit 1; }
}

# With no window manager freeglut's window sits at (-1, -1), partly off the
# screen, where X reads no pixels. Move it fully on-screen; each reading then
# waits for the loop to draw a new picture.
bring_on_screen() {
    "$xwin" move "$window" 10 10 || { echo "cannot move the window"; exit 1; }
}

probe_gone() { ! kill -0 "$app_pid" 2>/dev/null; }

# Waits for the probe to end; sets status (124 when it did not end in time).
wait_for_exit() {
    wait_until probe_gone
    if kill -0 "$app_pid" 2>/dev/null; then
        status=124
        return
    fi
    wait "$app_pid"
    status=$?
    app_pid=""
}

check_exit_sequence() {
    local expected="$1"
    local got
    got="$(grep -E '^(sound closed|exit hook|exit event|app destroyed|keyPressed .*)$' "$work/out.txt" | tr '\n' '|')"
    expect_eq "exit sequence" "$got" "$expected"
    if grep -q "GLUT app is being terminated!" "$work/out.txt"; then
        fail "verbose termination message printed at the default threshold"
    fi
}

pixel() { "$xwin" pixel "$window" "$1" "$2"; }

# xwin reads the window's own picture once the probe has drawn into it again,
# whatever else is on the screen; but a reading may still show the screen the
# picture was copied from. Read until the expected colour shows or the wait
# limit has passed, then judge the last reading.
pixel_shows() {  # x y expected; keeps the reading in got
    got="$(pixel "$1" "$2" 2>/dev/null)"
    [ "$got" == "$3" ]
}
expect_pixel() {  # what x y expected
    local wait_limit=30  # the probe is drawing already
    got=""
    wait_until pixel_shows "$2" "$3" "$4"
    expect_eq "$1" "$got" "$4"
}

case "$case_name" in
window)
    start_probe
    found="$("$xwin" find 1024 768 2000 "$app_pid")"
    expect_eq "window found by size is the one the app draws into" "$found" "$window"
    expect_eq "client size" "$("$xwin" size "$window")" "1024x768"
    title_lines="$("$xwin" title "$window" | wc -l)"
    expect_eq "title" "$("$xwin" title "$window")" ""
    expect_eq "title property present" "$title_lines" "1"
    ;;
colours)
    start_probe
    bring_on_screen
    expect_pixel "default background, never set" 600 400 "200 200 200"
    kill "$app_pid"; wait "$app_pid" 2>/dev/null; app_pid=""

    start_probe --background 30 144 90 --mark 0 0 --mark 517 300 --mark 1023 767
    bring_on_screen
    expect_pixel "background the app set" 600 400 "30 144 90"
    for m in "0 0" "517 300" "1023 767"; do
        set -- $m
        x=$1; y=$2
        expect_pixel "mark at ($x, $y)" "$x" "$y" "255 0 0"
        for n in "$((x - 1)) $y" "$((x + 1)) $y" "$x $((y - 1))" "$x $((y + 1))"; do
            set -- $n
            if [ "$1" -ge 0 ] && [ "$1" -lt 1024 ] && [ "$2" -ge 0 ] && [ "$2" -lt 768 ]; then
                expect_pixel "beside the mark at ($1, $2)" "$1" "$2" "30 144 90"
            fi
        done
    done
    ;;
displaystring)
    start_probe
    expect_eq "default display mode" "$(sed -n 's/^double buffered //p' "$work/out.txt")" "1"
    kill "$app_pid"; wait "$app_pid" 2>/dev/null; app_pid=""
    start_probe --display-string "rgb single depth"
    expect_eq "display string replaces the mode" "$(sed -n 's/^double buffered //p' "$work/out.txt")" "0"
    ;;
gamemode)
    # Xvfb cannot switch to 32 bits per pixel at 60 Hz: the frame reports it
    # and carries on in a normal window, which runs and ends as usual.
    start_probe --mode 2
    expect_eq "game mode message" "$(sed -n 1p "$work/out.txt")" \
        "ERROR: game mode error: selected format (1024x768:32@60) not available "
    # The message's own line end and the log's: an empty line, then setup.
    expect_eq "line after the message" "$(sed -n 2p "$work/out.txt")" ""
    expect_eq "setup follows" "$(sed -n 3p "$work/out.txt")" "setup"
    expect_eq "fallback window size" "$("$xwin" size "$window")" "1024x768"
    xdotool keydown --window "$window" Escape
    wait_for_exit
    expect_eq "exit status" "$status" "0"
    check_exit_sequence "keyPressed 27|sound closed|exit hook|exit event|app destroyed|"
    ;;
covered)
    probe_out="$work/under.txt"
    start_probe --background 30 144 90
    bring_on_screen
    under="$window"
    second_pid="$app_pid"
    # The second probe maps its window later, so over the first one.
    probe_out="$work/out.txt"
    start_probe --background 200 10 10
    bring_on_screen
    expect_eq "the covered window, found by its process" "$("$xwin" find 1024 768 2000 "$second_pid")" "$under"
    expect_eq "the covering window, found by its process" "$("$xwin" find 1024 768 2000 "$app_pid")" "$window"
    # A window that keeps a colour the screen does not show reads as that colour.
    window="$under" expect_pixel "the covered window's own background" 600 400 "30 144 90"
    expect_pixel "the covering window's background" 600 400 "200 10 10"
    ;;
escape)
    start_probe
    xdotool keydown --window "$window" Escape
    wait_for_exit
    expect_eq "exit status" "$status" "0"
    check_exit_sequence "keyPressed 27|sound closed|exit hook|exit event|app destroyed|"
    ;;
close)
    start_probe
    "$xwin" close "$window" || fail "xwin close"
    wait_for_exit
    expect_eq "exit status" "$status" "0"
    check_exit_sequence "sound closed|exit hook|exit event|app destroyed|"
    ;;
*)
    echo "unknown case $case_name"
    exit 2
    ;;
esac

if [ "$failures" -ne 0 ]; then
    echo "--- probe output"
    cat "$work/out.txt" "$work/err.txt"
    exit 1
fi
exit 0
