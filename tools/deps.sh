#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing; arguments name more.
set -euo pipefail

packages=(g++ clang clang-format git cmake make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          nlohmann-json3-dev libstb-dev libpng-dev libsndfile1-dev libegl-dev libgles-dev libegl-mesa0
          libgl1-mesa-dri libsdl2-dev imagemagick)
packages+=("$@")
packages+=(libtheora-dev libogg-dev)  # video clips

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    sudo=()
elif command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
else
    echo "These packages are missing and there is no sudo to install them: ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
