#!/usr/bin/env bash
# Makes the README's animation: a level played headless with its solution script, drawn by the
# runner's screenshot mode at even steps of game time, put together into an animated GIF by
# ImageMagick. The same build and arguments give the same frames.
#
#   tools/make_animation.sh [LEVEL] [OUT] [FROM] [TO] [STEP]
#   (defaults: 1 docs/screenshots/level-1.gif 0.4 3 0.2; times in game seconds; the script is
#   tests/game/levels/Level LEVEL.input)
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
level=${1:-1}
out=${2:-$here/docs/screenshots/level-$level.gif}
from=${3:-0.4}
to=${4:-3}
step=${5:-0.2}
program=${DOCKYARD:-$here/build/dockyard}
script="$here/tests/game/levels/Level $level.input"

[ -x "$program" ] || { echo "no program at $program: build it first (or set DOCKYARD)" >&2; exit 1; }
[ -f "$script" ] || { echo "no solution script for level $level: $script" >&2; exit 1; }
command -v convert >/dev/null || { echo "ImageMagick's convert is missing: tools/deps.sh imagemagick" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
frames=()
i=0
for t in $(seq "$from" "$step" "$to"); do
    # Every frame replays the level from its start in a fresh preference folder.
    rm -rf "$work/prefs" && mkdir "$work/prefs"
    # The level, and the first-launch tutorial marked done so that its hand covers nothing.
    printf '{"SceneSaved": %d, "vk_tutorialManagerCompleted_": 1}\n' "$level" >"$work/prefs/prefs.json"
    frame=$(printf '%s/frame-%04d.png' "$work" "$i")
    "$program" --headless --prefs "$work/prefs" --input "$script" --screenshot "$frame" --at "$t" \
        >/dev/null
    frames+=("$frame")
    i=$((i + 1))
done
# One GIF frame per step of game time, played at that speed; a fifth of the size (the
# README shows it 216 wide) in few colours, so that a level's whole play stays some hundred KB.
delay=$(awk -v s="$step" 'BEGIN { printf "%d", s * 100 + 0.5 }')
convert -delay "$delay" -loop 0 "${frames[@]}" -resize 216x384 -dither None -colors 48 -fuzz 3% -layers Optimize "$out"
echo "$out: ${#frames[@]} frames"
