#!/usr/bin/env bash
# Formats the C and C++ sources (every *.h, *.cpp and *.c that git tracks or
# would add) with clang-format and the repository's .clang-format, which is
# written for Debian 12's clang-format 14: other versions break some lines
# differently.
#   scripts/format.sh           rewrites the files that are not formatted
#   scripts/format.sh --check   changes nothing; names each file that is not
#                               formatted and exits 1 when there is one
# CLANG_FORMAT names another formatter program.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

mode="${1:-}"
case "$mode" in
    "" | --check) ;;
    *)
        echo "usage: $0 [--check]" >&2
        exit 2
        ;;
esac

formatter="${CLANG_FORMAT:-clang-format-14}"
if ! command -v "$formatter" >/dev/null; then
    echo "$formatter not found (Debian: apt-get install clang-format-14)" >&2
    exit 2
fi

cd "$repo_root"
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.h' '*.cpp' '*.c')

unformatted=0
for file in "${files[@]}"; do
    # A file that is gone from the work tree (deleted, not yet committed) has
    # nothing to format.
    [ -f "$file" ] || continue
    "$formatter" --style=file "$file" | cmp -s - "$file" && continue
    unformatted=$((unformatted + 1))
    if [ "$mode" = --check ]; then
        echo "not formatted: $file"
    else
        "$formatter" -i --style=file "$file"
        echo "formatted: $file"
    fi
done

if [ "$mode" = --check ] && [ "$unformatted" -gt 0 ]; then
    echo "$unformatted of ${#files[@]} files are not formatted; scripts/format.sh formats them" >&2
    exit 1
fi
