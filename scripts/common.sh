# Shared by run.sh and test.sh: package installation and the Release build.
# Sourced, not run.

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$repo_root/build"

# Installs the packages of scripts/packages.txt that dpkg does not report as
# installed. apt-get update runs only when something is missing.
install_missing_packages() {
    local missing=()
    local pkg status
    while read -r pkg; do
        pkg="${pkg%%#*}"
        pkg="$(echo "$pkg" | tr -d '[:space:]')"
        [ -z "$pkg" ] && continue
        status="$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)"
        if [ "$status" != "install ok installed" ]; then
            missing+=("$pkg")
        fi
    done < "$repo_root/scripts/packages.txt"

    [ "${#missing[@]}" -eq 0 ] && return 0

    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

configure_and_build() {
    cmake -S "$repo_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release "$@"
    cmake --build "$build_dir" -j2
}

# Starts an Xvfb on the first free display number from 90 on, exports DISPLAY
# and stops the server when the calling shell exits. Does nothing when a
# DISPLAY is already set.
start_xvfb_if_no_display() {
    [ -n "${DISPLAY:-}" ] && return 0
    local n display_number=""
    for n in $(seq 90 140); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
            display_number="$n"
            break
        fi
    done
    if [ -z "$display_number" ]; then
        echo "no free X display number found" >&2
        return 1
    fi
    Xvfb ":$display_number" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    camduel_xvfb_pid=$!
    trap 'kill "$camduel_xvfb_pid" 2>/dev/null || true; wait "$camduel_xvfb_pid" 2>/dev/null || true' EXIT
    local _
    for _ in $(seq 1 50); do
        [ -e "/tmp/.X11-unix/X$display_number" ] && break
        sleep 0.1
    done
    if ! kill -0 "$camduel_xvfb_pid" 2>/dev/null || [ ! -e "/tmp/.X11-unix/X$display_number" ]; then
        echo "Xvfb did not start on :$display_number" >&2
        return 1
    fi
    export DISPLAY=":$display_number"
}
