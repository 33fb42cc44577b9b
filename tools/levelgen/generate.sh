#!/usr/bin/env bash
# Runs the generator over tools/levelgen/plan.txt, four levels at a time (JOBS=N to change;
# ONLY="4 7" for some levels), into build/levelgen/Level N.json (the recipe), Level N.log
# (the generator's summary) and Level N.options (the options that made it).
# A plan line may list easier options after " | ": when a run ends without its target (its
# candidates spent, or LIMIT seconds passed, 600 by default) the next is tried.
# Offline only: the deep levels take minutes each. Then tools/levelgen/collect.py gathers the
# recipes into tools/levels.json and tools/make_levels.py writes the level files.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
export gen=${GEN:-$root/build/dockyard_levelgen}
export out=$root/build/levelgen
export limit=${LIMIT:-600} evaluations=${EVALUATIONS:-20000}
mkdir -p "$out"
one() {
    local level=$1 line=$2 options
    IFS='|' read -ra tries <<<"$line"
    for options in "${tries[@]}"; do
        # shellcheck disable=SC2086
        if timeout "$limit" "$gen" --evaluations "$evaluations" $options \
            >"$out/Level $level.json" 2>"$out/Level $level.log"; then
            echo "$options" | xargs >"$out/Level $level.options"
            echo "Level $level: $(cat "$out/Level $level.log")"
            return 0
        fi
    done
    echo "Level $level: NOT FOUND with any of its options: $(cat "$out/Level $level.log")"
    : >"$out/Level $level.json"
}
export -f one
grep -v '^#' "$root/tools/levelgen/plan.txt" | grep . | while read -r level options; do
    [ -n "${ONLY:-}" ] && [[ " $ONLY " != *" $level "* ]] && continue
    printf '%s\t%s\n' "$level" "$options"
done | xargs -P "${JOBS:-4}" -d '\n' -L 1 bash -c 'IFS=$'"'"'\t'"'"' read -r l o <<<"$0"; one "$l" "$o"'
