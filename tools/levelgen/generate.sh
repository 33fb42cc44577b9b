#!/usr/bin/env bash
# Runs the generator over tools/levelgen/plan.txt, four levels at a time (JOBS=N to change;
# ONLY="4 7" for some levels), into build/levelgen/Level N.json (the recipe) and Level N.log
# (the generator's summary).
# Offline only: the deep levels take minutes each. Then tools/levelgen/collect.py gathers the
# recipes into tools/levels.json and tools/make_levels.py writes the level files.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
gen=${GEN:-$root/build/dockyard_levelgen}
out=$root/build/levelgen
mkdir -p "$out"
grep -v '^#' "$root/tools/levelgen/plan.txt" | grep . | while read -r level options; do
    [ -n "${ONLY:-}" ] && [[ " $ONLY " != *" $level "* ]] && continue
    echo "$level $options"
done | xargs -P "${JOBS:-4}" -L 1 bash -c \
    'l=$0; "'"$gen"'" "$@" --evaluations ${EVALUATIONS:-20000} >"'"$out"'/Level $l.json" 2>"'"$out"'/Level $l.log"; echo "Level $l: $(cat "'"$out"'/Level $l.log")"'
