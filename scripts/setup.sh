#!/usr/bin/env bash
# Installs what Zelbo needs on Debian or Ubuntu (only what is missing), then configures
# and builds one CMake preset: scripts/setup.sh dev|release
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}

packages=(cmake ninja-build g++ pkgconf qt6-base-dev qt6-svg-dev libgl-dev libsdl2-dev
          fonts-liberation2)
if [ "$preset" != release ]; then
    # The tests drive the real program on a virtual display.
    packages+=(xvfb xauth xdotool x11-utils imagemagick desktop-file-utils appstream)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
