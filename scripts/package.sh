#!/usr/bin/env bash
# Builds the Debian package from a clean build folder, build-package/ (the
# tests and benchmarks are left out), and prints the path of the .deb:
# build-package/camduel_<version>_<arch>.deb. Installs missing packages first.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
package_dir="$repo_root/build-package"
rm -rf "$package_dir"
cmake -S "$repo_root" -B "$package_dir" -DCMAKE_BUILD_TYPE=Release \
    -DCAMDUEL_TESTS=OFF -DCAMDUEL_BENCH=OFF "$@"
cmake --build "$package_dir" -j2
(cd "$package_dir" && cpack -G DEB)
ls "$package_dir"/camduel_*.deb
