#!/usr/bin/env bash
# Every tracked C++ source must already be as clang-format (with the repo's .clang-format)
# writes it. Prints the offending places and exits 1. Fix with: clang-format -i FILE...
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.h' '*.cpp')
else
    mapfile -t files < <(find app bench game platform tests tutorial -name '*.h' -o -name '*.cpp' 2>/dev/null | sort)
fi
[ ${#files[@]} -eq 0 ] && exit 0
clang-format --dry-run -Werror "${files[@]}"
