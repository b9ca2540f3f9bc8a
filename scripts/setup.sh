#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Zelbo developers
#
# SPDX-License-Identifier: MIT

# Installs what Zelbo needs on Debian or Ubuntu (only what is missing), then configures
# and builds the given CMake presets: scripts/setup.sh release | scripts/setup.sh dev asan lint fuzz
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib.sh
. scripts/lib.sh
presets=("${@:-release}")

packages=(cmake ninja-build g++ pkgconf qt6-base-dev qt6-svg-dev libgl-dev libsdl2-dev libpipewire-0.3-dev libebur128-dev
          libsndfile1-dev
          libfluidsynth-dev fluidr3mono-gm-soundfont
          fonts-liberation2 qt6-tools-dev qt6-l10n-tools qt6-translations-l10n)
if [ "${presets[*]}" != release ]; then
    # The tests drive the real program on a virtual display, and build and check the
    # Debian package.
    packages+=(xvfb xauth xdotool x11-utils imagemagick desktop-file-utils appstream
               dpkg-dev debhelper fakeroot lintian)
    # Every file's licence is checked.
    packages+=(reuse)
    # And hear it through a private desktop sound server, as a player does.
    packages+=(pipewire pipewire-bin pipewire-pulse wireplumber pulseaudio-utils dbus-daemon)
    # A game played with a real screen reader listening, in a D-Bus session of its own.
    packages+=(orca at-spi2-core python3-pyatspi python3-gi bsdutils)
    # The unit tests run once more in Spanish, whose locale must be there.
    packages+=(locales)
    # A player's sound files in the formats players have, written as players' tools write them.
    packages+=(sox libsox-fmt-all)
fi
if [[ " ${presets[*]} " == *" lint "* ]]; then
    # The lint preset compiles with clazy, runs clang-tidy on every file, checks the C++
    # files' layout with clang-format and every shell script with shellcheck.
    packages+=(clazy clang-tidy clang-format shellcheck)
fi
if [[ " ${presets[*]} " == *" fuzz "* ]]; then
    # The fuzz preset compiles with clang 14 and links its libFuzzer and sanitizer runtimes.
    packages+=(clang-14 libclang-rt-14-dev)
fi

installMissing "${packages[@]}"

for preset in "${presets[@]}"; do
    cmake --preset "$preset"
    cmake --build --preset "$preset" -j "$(nproc)"
done
