#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Zelbo developers
#
# SPDX-License-Identifier: MIT

# Builds the Debian package from a clean copy of this tree and checks it with lintian.
# The .deb lands in build/package/.
set -euo pipefail
cd "$(dirname "$0")/.."

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

# Only what is missing: the packaging tools, then whatever debian/control asks for.
missing=()
for p in dpkg-dev debhelper fakeroot lintian; do
    installed "$p" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
if ! dpkg-checkbuilddeps 2>/dev/null; then
    $sudo apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -qq ./
fi

# A copy of the sources alone, so nothing from another build folder finds its way in.
out=build/package
version=$(dpkg-parsechangelog -S Version)
rm -rf "$out"
mkdir -p "$out/zelbo-$version"
tar -cf - --exclude=./build --exclude=./.git --exclude=./.cache --exclude='./obj-*' \
    --exclude=./debian/.debhelper --exclude=./debian/zelbo --exclude=./debian/tmp . |
    tar -xf - -C "$out/zelbo-$version"

# Nor from the compiler cache.
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER
(cd "$out/zelbo-$version" && dpkg-buildpackage -us -uc -b -J"$(nproc)")

deb=$(ls "$out"/zelbo_"$version"_*.deb)
lintian --info --display-info --fail-on error,warning "$deb"
echo "Built $deb"
