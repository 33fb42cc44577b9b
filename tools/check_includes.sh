#!/usr/bin/env bash
# The one-way rule of the source tree, checked on every #include:
#   platform/ includes no game/, tutorial/ or app/ header;
#   game/ and tutorial/ include no app/ header.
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
exit $status
