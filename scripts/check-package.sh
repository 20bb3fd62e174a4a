#!/usr/bin/env bash
# Checks the Debian package made from a build folder (build/ unless given):
# makes it with "cpack -G DEB", shows and checks "dpkg-deb --info" and
# "--contents", runs lintian (no errors allowed), validates the packaged
# desktop entry and renders the packaged manual page without warnings, then
# installs the package with apt-get, runs the installed camduel-replay
# headless from an unrelated folder and removes the package again. The
# install step is skipped when neither root nor sudo is available, or when
# camduel is already installed on this machine (it is not ours to remove).
# Exits non-zero on the first failed check.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
package_build="${1:-$build_dir}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed() {
    echo "check-package: FAIL: $*" >&2
    exit 1
}

(cd "$package_build" && rm -f camduel_*.deb && cpack -G DEB >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log"; failed "cpack -G DEB"; }
debs=("$package_build"/camduel_*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || failed "expected one camduel_*.deb in $package_build"
deb="${debs[0]}"
echo "== $(basename "$deb")"

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$package_build/CMakeCache.txt")"
arch="$(dpkg --print-architecture)"
[ "$(basename "$deb")" == "camduel_${version}_${arch}.deb" ] ||
    failed "package file $(basename "$deb") is not camduel_${version}_${arch}.deb"

echo "== dpkg-deb --info"
dpkg-deb --info "$deb" | tee "$work/info.txt"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" == "camduel" ] || failed "Package field"
[ "$(field Version)" == "$version" ] || failed "Version field is not $version"
[ "$(field Section)" == "games" ] || failed "Section field is not games"
[ -n "$(field Maintainer)" ] || failed "no Maintainer"
[ -n "$(field Description)" ] || failed "no Description"
depends="$(field Depends)"
# Library package names carry their ABI versions, so only their stems are
# checked: every library the programs link comes from the binaries.
for lib in 'libc6' 'libstdc\+\+6' 'libglut[0-9.]*' 'libopencv-core[0-9]*' 'libopencv-imgproc[0-9]*' \
           'libopencv-videoio[0-9]*' 'libopencv-imgcodecs[0-9]*' 'libsdl2-mixer-[0-9.-]*' \
           'libpocofoundation[0-9]*'; do
    grep -Eq "(^|, )$lib( |,|$)" <<<"$depends" || failed "Depends lacks $lib (computed from the binaries): $depends"
done

echo "== dpkg-deb --contents"
dpkg-deb --contents "$deb" | tee "$work/contents.txt"
for file in usr/games/camduel usr/games/camduel-replay \
            usr/share/camduel/data/laser1.wav usr/share/camduel/data/laser2.wav \
            usr/share/camduel/data/explode.wav usr/share/applications/camduel.desktop \
            usr/share/icons/hicolor/48x48/apps/camduel.png \
            usr/share/icons/hicolor/128x128/apps/camduel.png \
            usr/share/icons/hicolor/256x256/apps/camduel.png \
            usr/share/man/man6/camduel.6.gz usr/share/man/man6/camduel-replay.6.gz \
            usr/share/doc/camduel/copyright usr/share/doc/camduel/changelog.gz; do
    grep -q " \./$file\( \|$\)" "$work/contents.txt" || failed "the package lacks /$file"
done
if grep -Ei 'test|bench|xwin|make-icon|probe' "$work/contents.txt"; then
    failed "tests, benchmarks or test tools are in the package"
fi

if command -v lintian >/dev/null; then
    echo "== lintian"
    lintian_status=0
    lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1 || lintian_status=$?
    # lintian warns about running as root; that line is not about the package.
    grep -v 'running with root privileges' "$work/lintian.txt" || true
    [ "$lintian_status" -eq 0 ] || failed "lintian reports errors (status $lintian_status)"
    echo "lintian: no errors"
else
    echo "== lintian not installed; skipped"
fi

echo "== packaged desktop entry and manual page"
dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/camduel.desktop" ||
    failed "desktop-file-validate"
warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$work/root/usr/share/man/man6/camduel.6.gz" 2>&1 >/dev/null)"
[ -z "$warnings" ] || failed "man -l warnings: $warnings"
# The page is made from a template: its heading carries the version and no
# placeholder is left.
page_text="$(zcat "$work/root/usr/share/man/man6/camduel.6.gz")"
grep -q '^\.TH CAMDUEL 6 .* "camduel '"$version"'"' <<<"$page_text" || failed "manual page heading lacks camduel $version"
if grep -q '@[A-Za-z_]*@' <<<"$page_text"; then failed "a placeholder is left in the manual page"; fi
echo "desktop-file-validate and man -l: clean"

echo "== apt-get install"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
        sudo="sudo -n"
    else
        echo "neither root nor sudo; install check skipped"
        exit 0
    fi
fi
if dpkg-query -W -f='${Status}' camduel 2>/dev/null | grep -q 'install ok installed'; then
    echo "camduel is already installed here; install check skipped"
    exit 0
fi
# apt-get wants the path of a local package file to start with ./ or /.
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -q -y --no-install-recommends "$(realpath "$deb")" \
    >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; failed "apt-get install $deb"; }
echo "installed: $(dpkg-query -W -f='${Package} ${Version} ${Status}' camduel)"
installed_ok=yes
mkdir -p "$work/elsewhere"
(cd "$work/elsewhere" && SDL_AUDIODRIVER=dummy /usr/games/camduel-replay --demo --headless --frames 30) \
    >"$work/frames.txt" 2>"$work/log.txt" || installed_ok="exit status $?"
DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -q -y camduel >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; failed "apt-get remove camduel"; }
[ "$installed_ok" == yes ] || failed "installed camduel-replay: $installed_ok: $(cat "$work/log.txt")"
[ "$(grep -c '^{"frame": ' "$work/frames.txt")" -eq 30 ] || failed "installed camduel-replay did not print 30 frames"
grep -q '"sounds": \["laser' "$work/frames.txt" || failed "installed camduel-replay started no sound"
[ ! -s "$work/log.txt" ] || failed "installed camduel-replay logged: $(cat "$work/log.txt")"
dpkg-query -W -f='${Status}' camduel 2>/dev/null | grep -q 'install ok installed' &&
    failed "camduel still installed after apt-get remove"
echo "installed camduel-replay: 30 frames with sounds, no log lines; package removed again"
echo "check-package: all checks passed"
