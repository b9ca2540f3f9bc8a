#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Zelbo developers
#
# SPDX-License-Identifier: MIT

# Builds the Debian package from a clean copy of this tree and checks it with lintian.
# Usage: scripts/package.sh [FOLDER]. The .deb lands in FOLDER, by default build/package/
# in this tree; the tests give each build folder a package folder of its own.
set -euo pipefail
out=$(realpath -m -- "${1:-$(dirname "$0")/../build/package}")
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib.sh
. scripts/lib.sh
# Both with links resolved, to compare them.
here=$(pwd -P)
case "$here/" in
    "$out"/*) echo "package: $out contains the sources; name another folder" >&2; exit 2 ;;
esac

# Only what is missing: the packaging tools, then whatever debian/control asks for.
installMissing dpkg-dev debhelper fakeroot lintian
if ! dpkg-checkbuilddeps 2>/dev/null; then
    asRoot apt-get update -qq
    asRoot env DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -qq ./
fi

# A copy of the sources alone, so nothing from another build folder finds its way in; nor
# the package folder itself, when it lies in the tree outside build/.
version=$(dpkg-parsechangelog -S Version)
skip=()
case "$out" in
    "$here"/*) skip=(--exclude="./${out#"$here"/}") ;;
esac
# What an earlier run made, and only that: the folder may hold other things.
rm -rf "$out"/zelbo[-_]*
mkdir -p "$out/zelbo-$version"
tar -cf - --exclude=./build --exclude=./.git --exclude=./.cache --exclude='./obj-*' \
    --exclude=./debian/.debhelper --exclude=./debian/zelbo --exclude=./debian/tmp "${skip[@]}" . |
    tar -xf - -C "$out/zelbo-$version"

# Nor from the compiler cache.
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER
(cd "$out/zelbo-$version" && dpkg-buildpackage -us -uc -b -J"$(nproc)")

deb=$(ls "$out"/zelbo_"$version"_*.deb)
lintian --info --display-info --fail-on error,warning "$deb"
echo "Built $deb"
