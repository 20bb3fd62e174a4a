# Shared by the process-test scripts: a scratch folder removed on exit along
# with the program under test (app_pid), and checks that count failures.
# Sourced, not run.

work="$(mktemp -d)"
app_pid=""
cleanup() {
    if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
        kill "$app_pid" 2>/dev/null
        wait "$app_pid" 2>/dev/null
    fi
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
