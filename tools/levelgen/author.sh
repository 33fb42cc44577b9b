#!/usr/bin/env bash
# Makes the shipped levels from the generator's recipes: gathers them into tools/levels.json,
# writes the level files, plays them all headless to time their solutions, sets each
# LevelTime from its play time (the model is collect.py's) and writes the files again; then
# checks them, keeps each level's solution as its line and writes the files once more. Run tools/levelgen/generate.sh first (offline, minutes) and build the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${BIN:-$root/build/dockyard}
"$root/tools/levelgen/collect.py"
python3 "$root/tools/make_levels.py"
"$bin" --autoplay --assets "$root/assets" | tee "$root/build/levelgen/autoplay.txt"
"$root/tools/levelgen/collect.py" --times "$root/build/levelgen/autoplay.txt"
python3 "$root/tools/make_levels.py"
"$bin" --check-levels --assets "$root/assets" >"$root/build/levelgen/check.txt" || {
    grep -E "fails|FAILED|REFUSED|NOT|levels that fail" "$root/build/levelgen/check.txt"
    exit 1
}
"$root/tools/levelgen/collect.py" --lines "$root/build/levelgen/check.txt"
python3 "$root/tools/make_levels.py"
tail -1 "$root/build/levelgen/check.txt"
