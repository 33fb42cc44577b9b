#!/usr/bin/env bash
# Re-runs the Python asset writers on a copy of the folders they read and write, and fails
# when the copy then differs from the tree: a recipe edited without its files written again,
# or a file edited by hand that a writer owns, shows here.
#
#     tools/check_writers.sh [SOURCE_DIR]
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folders=(tools assets tests/game/levels tests/game/fixtures app/web/icons)
for f in "${folders[@]}"; do
    mkdir -p "$work/$(dirname "$f")"
    cp -a "$root/$f" "$work/$f"
done
for writer in make_assets.py make_tutorial_sprites.py make_sample_scenes.py make_levels.py make_icons.py; do
    python3 "$work/tools/$writer" >/dev/null || { echo "$writer failed"; exit 1; }
done
status=0
for f in "${folders[@]}"; do
    # Python's caches are the interpreter's, not the writers'.
    diff -rq -x __pycache__ "$root/$f" "$work/$f" | sed "s|$work/||; s|$root/||" || status=1
done
[ "$status" = 0 ] && echo "the asset writers leave the tree as it is" ||
    echo "the asset writers change the tree (above): run them and commit what they write"
exit "$status"
