# Shared by run.sh and test.sh: package installation and the Release build.
# Sourced, not run.

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$repo_root/build"

# Installs the packages of scripts/packages.txt (or of the list file given)
# that dpkg does not report as installed. apt-get update runs only when
# something is missing.
install_missing_packages() {
    local list="${1:-$repo_root/scripts/packages.txt}"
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
    done < "$list"

    [ "${#missing[@]}" -eq 0 ] && return 0

    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
    # The network tests start coturn themselves, in their own namespaces.
    # Installing the package also enables and starts the system's TURN
    # service, which with Debian's default settings relays for anyone:
    # a coturn installed here is stopped and disabled again.
    if [[ " ${missing[*]} " == *" coturn "* ]] && command -v systemctl >/dev/null; then
        $sudo systemctl disable --now coturn.service || true
    fi
}

# Runs a command and then says how long it took: "[time] NAME: N s".
# Returns the command's status.
timed() {
    local name="$1" start=$SECONDS status=0
    shift
    "$@" || status=$?
    echo "[time] $name: $((SECONDS - start)) s (status $status)"
    return "$status"
}

# The AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
# (scripts/sanitize.sh) and the fuzz targets' build in build-fuzz/
# (scripts/fuzz.sh, which adds libFuzzer's coverage instrumentation to every
# library, too slow for the whole suite): both clang at -O1 -g1, which
# builds in a fraction of gcc's -O2 -g time and still reports file and line.
# Both are unity builds (each target's sources compiled as a few merged
# files: about a quarter less compiling here); the release build, which is
# what ships, compiles file by file.
asan_dir="$repo_root/build-asan"
fuzz_dir="$repo_root/build-fuzz"
asan_flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# Configures a RelWithDebInfo unity build at -O1 -g1 in the folder given,
# with the compiler CC and CXX name and any further cmake arguments.
configure_checking_build() {
    local dir="$1"
    shift
    cmake -S "$repo_root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1" \
        -DCAMDUEL_BENCH=OFF -DCMAKE_UNITY_BUILD=ON "$@" >/dev/null
}
configure_asan_build() {
    CC=clang CXX=clang++ configure_checking_build "$asan_dir" \
        "-DCMAKE_CXX_FLAGS=$asan_flags" "-DCMAKE_C_FLAGS=$asan_flags" "-DCMAKE_EXE_LINKER_FLAGS=$asan_flags"
}
configure_fuzz_build() {
    CC=clang CXX=clang++ configure_checking_build "$fuzz_dir" -DCAMDUEL_FUZZ=ON -DCAMDUEL_TESTS=OFF
}

configure_and_build() {
    cmake -S "$repo_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release "$@"
    cmake --build "$build_dir" -j2
}

# Starts an Xvfb on the first free display number from 90 on, exports DISPLAY
# and stops the server when the calling shell exits. Does nothing when a
# DISPLAY is already set.
#
# The server itself says when it accepts clients (-displayfd: it writes its
# display number then), so no start-up time is guessed; when another server
# took the number in the meantime, this one ends at once and the next number
# is tried. -noreset: an X server normally resets when its last client
# leaves, and a program that connects during the reset fails with "failed to
# open display"; test programs come and go all the time.
start_xvfb_if_no_display() {
    [ -n "${DISPLAY:-}" ] && return 0
    local n ready="" ready_pipe
    ready_pipe="$(mktemp -u)"
    mkfifo "$ready_pipe"
    for n in $(seq 90 140); do
        if [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; then continue; fi
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset -displayfd 3 3>"$ready_pipe" >/dev/null 2>&1 &
        camduel_xvfb_pid=$!
        ready=""
        read -r -t 60 ready <"$ready_pipe" || true
        [ "$ready" == "$n" ] && break
        kill "$camduel_xvfb_pid" 2>/dev/null || true
        wait "$camduel_xvfb_pid" 2>/dev/null || true
    done
    rm -f "$ready_pipe"
    if [ "$ready" != "$n" ]; then
        echo "Xvfb did not start on any display from :90 to :140" >&2
        return 1
    fi
    trap 'kill "$camduel_xvfb_pid" 2>/dev/null || true; wait "$camduel_xvfb_pid" 2>/dev/null || true' EXIT
    export DISPLAY=":$n"
}
