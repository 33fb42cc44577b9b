#!/usr/bin/env bash
# The one-way rule of the source tree, checked on every #include:
#   platform/ includes no game/, tutorial/ or app/ header;
#   game/ and tutorial/ include no app/ header;
#   game/base/ includes nothing else of the game's, game/solver/ nothing but its own and
#   plain math, and the Parts' folders no folder of the features added above them.
# Prints each offending line and exits 1.
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"
status=0
check() {
    local folder=$1 pattern=$2
    [ -d "$folder" ] || return 0
    if grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($pattern)/" "$folder"; then
        echo "error: $folder/ must not include headers from: ${pattern//|/, }" >&2
        status=1
    fi
}
check platform 'game|tutorial|app'
check game 'app'
check tutorial 'app'
# Prints the #include lines under $1 that name a header of a game/ folder outside the rest of
# the arguments, with an error naming the rule $2.
game_folders_only() {
    local folder=$1 rule=$2 found
    shift 2
    [ -d "$folder" ] || return 0
    found=$(grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]game/[^/\">]+/" "$folder" |
        awk -v allowed=" $* " '{ line = substr($0, index($0, "include"));
                                 match(line, /game\/[^\/"<>]+\//); f = substr(line, RSTART + 5, RLENGTH - 6);
                                 if (index(allowed, " " f " ") == 0) print }' || true)
    if [ -n "$found" ]; then
        echo "$found"
        echo "error: $folder/ $rule" >&2
        status=1
    fi
}
# The game's shared base sits below every folder of game/ but base.
game_folders_only game/base "includes no other folder of game/ (it sits below them all)" base
check game/base 'tutorial'
# The puzzle alone: its own headers, the standard library and plain math, so that it builds
# and links (the level generator) without the game or the engine.
# A library's header (<nlohmann/json.hpp>, <SDL.h>) has a dot or a slash; the standard's none.
solver_outside=$(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*("|<[^>]*[./])' game/solver 2>/dev/null |
    grep -vE '#[[:space:]]*include[[:space:]]*"(game/solver/[^"]+|platform/core/Math\.h)"' || true)
if [ -n "$solver_outside" ]; then
    echo "$solver_outside"
    echo "error: game/solver/ includes only its own headers, the standard library's and platform/core/Math.h" >&2
    status=1
fi
# The Parts' own folders stand below the features added above them (every other folder of
# game/): a feature registers with a service or listens to an event the rules raise.
parts="base board passengers lifecycle services look solver"
for part in $parts; do
    game_folders_only "game/$part" "includes no folder of the features added above the Parts' own ($parts)" $parts
done
# Front-end libraries stay in their corners: SDL in app/window, GL and EGL in platform/render.
only_in() {
    local allowed=$1 pattern=$2 found
    found=$(grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($pattern)" \
        platform game tutorial app bench 2>/dev/null | grep -v "^$allowed/" || true)
    if [ -n "$found" ]; then
        echo "$found"
        echo "error: only $allowed/ may include headers matching: $pattern" >&2
        status=1
    fi
}
only_in app/window 'SDL'
# The headless program links no window code: only the window program reaches into it.
only_in app/window 'app/window/'
only_in platform/render 'GLES|EGL|GL/'
exit $status
