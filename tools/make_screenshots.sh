#!/usr/bin/env bash
# Remakes every picture the README shows (docs/screenshots, docs/curve.png) with the program
# itself: each frame drawn offscreen by the headless runner from a fresh preference folder, an
# input script and a moment of game time, the animation by tools/make_animation.sh and the curve
# by tools/draw_curve.py from --check-levels. The same build gives the same pictures.
#
#   tools/make_screenshots.sh [OUT]     (default: docs; OUT/screenshots and OUT/curve.png)
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/docs}
program=${DOCKYARD:-$here/build/dockyard}
[ -x "$program" ] || { echo "no program at $program: build it first (or set DOCKYARD)" >&2; exit 1; }
shots=$out/screenshots
mkdir -p "$shots"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shot NAME PREFS_JSON SCRIPT_FILE_OR_- AT [MORE RUNNER OPTIONS]
shot() {
    local name=$1 prefs=$2 script=$3 at=$4
    shift 4
    rm -rf "$work/prefs" && mkdir "$work/prefs"
    [ -n "$prefs" ] && printf '%s\n' "$prefs" >"$work/prefs/prefs.json"
    local input=()
    [ "$script" != - ] && input=(--input "$script")
    "$program" --headless --prefs "$work/prefs" "${input[@]}" "$@" --screenshot "$shots/$name" \
        --at "$at" >/dev/null
    echo "$name"
}
script() {  # script NAME LINE...: an input script in the work folder
    local file=$work/$1
    shift
    printf '%s\n' "$@" >"$file"
    echo "$file"
}

done14='{"SceneSaved": 14, "vk_tutorialManagerCompleted_": 1}'
level14="$here/tests/game/levels/Level 14.input"
play=$(script play.txt "0.5 click PlayButton")

# Level 14 with its solution: the start, a boat held, mid-play, the win panel.
shot level-start.png "$done14" "$level14" 0.5
shot level-held.png "$done14" "$level14" 0.88
shot level-play.png "$done14" "$level14" 5
shot level-win.png "$done14" "$level14" 16.5
# A deep level at its start: every boat's seats, the queue's strip, the gates no path reaches.
shot level-deep.png '{"SceneSaved": 88, "vk_tutorialManagerCompleted_": 1}' "$play" 2
shot level-wide.png '{"SceneSaved": 88, "vk_tutorialManagerCompleted_": 1}' "$play" 2 \
    --size 1920x1080
# The menu over level 1, the level map of a player on level 14, the daily level of a date.
shot menu.png '{"vk_tutorialManagerCompleted_": 1}' - 0.5
shot level-map.png '{"SceneSaved": 14, "stars_1": 3, "stars_2": 3, "stars_3": 2, "stars_4": 3,
  "stars_5": 1, "stars_6": 3, "stars_7": 2, "stars_8": 3, "stars_9": 3, "stars_10": 2,
  "stars_11": 3, "stars_12": 1, "stars_13": 2, "vk_tutorialManagerCompleted_": 1}' \
    "$(script map.txt "0.5 click LevelsButton")" 1.2
shot daily.png '{"SceneSaved": 5, "vk_tutorialManagerCompleted_": 1}' \
    "$(script daily.txt "0.5 click DailyButton")" 25 --date 2027-01-03
# A hint on level 14, and the win panel's stars on level 1.
shot hint.png '{"SceneSaved": 14, "coin": 40, "vk_tutorialManagerCompleted_": 1}' \
    "$(script hint.txt "0.5 click PlayButton" "1.0 click HintButton")" 1.6
shot win-stars.png '{"vk_tutorialManagerCompleted_": 1}' "$here/tests/game/levels/Level 1.input" 4.5
# The first launch: the menu's lesson, then the hand on level 1 once Play is pressed.
shot tutorial-menu.png '' - 2.2
shot tutorial-hand.png '' "$play" 1.3
# The samples.
shot sample-match-three.png '' "$(script ok.txt "0.8 click OK Button")" 2.25 --scene MatchThreeSample
shot sample-walking.png '' "$shots/sample-walking.input" 1.8 --scene WalkingSample

"$here/tools/make_animation.sh" 14 "$shots/level-14.gif" 0.2 16.7 0.25 >/dev/null
echo level-14.gif
"$program" --check-levels >"$work/check.txt" 2>"$work/check.err" ||
    { cat "$work/check.txt" "$work/check.err" >&2; echo "--check-levels failed" >&2; exit 1; }
python3 "$here/tools/draw_curve.py" "$work/check.txt" "$out/curve.png" >/dev/null
echo curve.png
