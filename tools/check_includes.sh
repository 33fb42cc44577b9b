#!/usr/bin/env bash
# The one-way rule of the source tree, checked on every #include:
#   platform/ includes no game/, tutorial/ or app/ header;
#   game/ and tutorial/ include no app/ header;
#   game/base/ includes nothing else of the game's.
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
# The game's shared base sits below its other folders.
check game/base 'game/(board|lifecycle|passengers|services|solver)|tutorial'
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
