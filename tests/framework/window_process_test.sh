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
#   scaled   - a resized window shows the 1024x768 picture scaled to fit,
#              centred, with the background colour in the bars; back at
#              1024x768 every mark is on its own pixel again
#   mouse    - pointer positions in a resized window reach the app in the
#              picture's pixels, over the bars outside its range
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
        local how="still running"
        if ! kill -0 "$app_pid" 2>/dev/null; then
            wait "$app_pid"
            local status=$?
            how="ended with status $status"
            [ "$status" -gt 128 ] && how="$how (signal $(kill -l $((status - 128))))"
            app_pid=""
        fi
        echo "probe did not draw ($how); output:"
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

# Resizes the window, puts its top-left corner at (x, y) on the screen and
# waits until the pixel (px, py) shows the colour only the new layout gives
# it; the pixels checked after that are read once.
size_is() { [ "$("$xwin" size "$window")" == "$1" ]; }
resize_and_wait() {  # width height x y px py colour
    "$xwin" resize "$window" "$1" "$2" || { echo "cannot resize the window"; exit 1; }
    "$xwin" move "$window" "$3" "$4" || { echo "cannot move the window"; exit 1; }
    local wait_limit=30
    wait_until size_is "$1x$2"
    expect_eq "size after the resize" "$("$xwin" size "$window")" "$1x$2"
    expect_pixel "first pixel of the new layout" "$5" "$6" "$7"
}

# Waits until the probe's output has the line, then checks it is there.
has_line() { grep -qx "$1" "$work/out.txt"; }
expect_line() {  # what line
    local wait_limit=30
    wait_until has_line "$2"
    if has_line "$2"; then
        echo "ok: $1: '$2'"
    else
        fail "$1: no line '$2'; last lines: $(tail -n 3 "$work/out.txt" | tr '\n' '|')"
    fi
}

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
    expect_eq "WM_CLASS name and class" "$("$xwin" class "$window")" "camduel camduel"
    ;;
scaled)
    background="30 144 90"
    picture="0 0 160"
    red="255 0 0"
    start_probe --background 30 144 90 --fill 0 0 160 --mark 0 0 --mark 517 300 --mark 1023 767
    bring_on_screen
    # 1600x1200: 1.5625 window pixels per picture pixel; a mark covers the
    # window pixels whose centres fall inside its scaled square.
    resize_and_wait 1600 1200 0 0 808 469 "$red"
    expect_eq "1600x1200: mark (517, 300) is one pixel wide" "$(pixel 810 469)" "$picture"
    expect_eq "1600x1200: below it" "$(pixel 808 471)" "$picture"
    expect_eq "1600x1200: left of it" "$(pixel 806 469)" "$picture"
    expect_eq "1600x1200: mark (0, 0)" "$(pixel 0 0)" "$red"
    expect_eq "1600x1200: mark (0, 0) covers 1.5625 pixels" "$(pixel 1 1)" "$red"
    expect_eq "1600x1200: beside mark (0, 0)" "$(pixel 2 2)" "$picture"
    # The bottom-right corner is off the 1280x1024 screen: move it on.
    resize_and_wait 1600 1200 -320 -176 1599 1199 "$red"
    expect_eq "1600x1200: mark (1023, 767) two pixels wide" "$(pixel 1598 1198)" "$red"
    expect_eq "1600x1200: beside mark (1023, 767)" "$(pixel 1596 1199)" "$picture"
    # 1280x800 is wider than 4:3: the picture is 1067x800 from x = 106.
    resize_and_wait 1280 800 0 0 106 0 "$red"
    expect_eq "1280x800: left bar" "$(pixel 105 400)" "$background"
    expect_eq "1280x800: left bar, top" "$(pixel 0 0)" "$background"
    expect_eq "1280x800: first picture column" "$(pixel 107 400)" "$picture"
    expect_eq "1280x800: last picture column" "$(pixel 1172 400)" "$picture"
    expect_eq "1280x800: right bar" "$(pixel 1173 400)" "$background"
    expect_eq "1280x800: right bar, bottom" "$(pixel 1279 799)" "$background"
    # Back at its own size the picture is pixel for pixel again.
    resize_and_wait 1024 768 10 10 517 300 "$red"
    for m in "0 0" "517 300" "1023 767"; do
        set -- $m
        x=$1; y=$2
        expect_eq "1024x768: mark at ($x, $y)" "$(pixel "$x" "$y")" "$red"
        for n in "$((x - 1)) $y" "$((x + 1)) $y" "$x $((y - 1))" "$x $((y + 1))"; do
            set -- $n
            if [ "$1" -ge 0 ] && [ "$1" -lt 1024 ] && [ "$2" -ge 0 ] && [ "$2" -lt 768 ]; then
                expect_eq "1024x768: beside the mark at ($1, $2)" "$(pixel "$1" "$2")" "$picture"
            fi
        done
    done
    ;;
mouse)
    start_probe --fill 0 0 160
    bring_on_screen
    resize_and_wait 1280 800 0 0 105 400 "200 200 200"
    expect_eq "1280x800: picture" "$(pixel 106 400)" "0 0 160"
    # Window (640, 400): ((640 - 106) + 0.5) * 1024 / 1067 = 512.96.
    xdotool mousemove --window "$window" 640 400
    expect_line "pointer in the picture" "mouseMoved 512 384"
    xdotool click --window "$window" 1
    expect_line "press in the picture" "mousePressed 512 384 0"
    xdotool mousemove --window "$window" 1172 799
    expect_line "pointer on the last picture pixel" "mouseMoved 1023 767"
    xdotool mousemove --window "$window" 0 400
    expect_line "pointer in the left bar: left of the picture" "mouseMoved -102 384"
    xdotool mousemove --window "$window" 1279 10
    expect_line "pointer in the right bar: right of the picture" "mouseMoved 1126 10"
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
