#!/usr/bin/env bash
# Builds tools/make_video.cpp against libtheora and libogg and writes assets/Videos/Tutorial.ogv
# (the same bytes every run).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC2046
g++ -std=c++20 -O2 -Wall -Wextra -Werror tools/make_video.cpp -o "$work/make_video" \
    $(pkg-config --cflags --libs theoraenc ogg)
mkdir -p assets/Videos
"$work/make_video" assets/Videos/Tutorial.ogv
echo "assets/Videos/Tutorial.ogv: $(stat -c %s assets/Videos/Tutorial.ogv) bytes"
