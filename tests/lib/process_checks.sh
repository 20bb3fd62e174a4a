# Shared by the process-test scripts: a scratch folder removed on exit along
# with the program under test (app_pid, and second_pid when a test runs two),
# checks that count failures, and a wait for a condition. Sourced, not run.

work="$(mktemp -d)"
app_pid=""
second_pid=""
cleanup() {
    local pid
    for pid in "$app_pid" "$second_pid"; do
        if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null
            wait "$pid" 2>/dev/null
        fi
    done
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
expect_eq() {  # what got expected
    if [ "$2" == "$3" ]; then
        echo "ok: $1 = '$2'"
    else
        fail "$1: got '$2', expected '$3'"
    fi
}

# Runs the command every 50 ms until it succeeds; status 1 when it has not
# after wait_limit seconds. The limit only tells a hang from a slow start on a
# busy machine, so it is generous: the wait ends as soon as the command
# succeeds.
wait_limit=120
wait_until() {
    local deadline=$((SECONDS + wait_limit))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}
