#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Zelbo developers
#
# SPDX-License-Identifier: MIT

# Installs what is missing, builds Zelbo with its tests and runs them all: once as a
# plain debug build, once under the address and undefined-behaviour sanitizers. The lint
# build (clazy, clang-tidy, clang-format and shellcheck) is a check of its own: any
# finding fails it. Last, each reader of a player's files is fuzzed for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib.sh
. scripts/lib.sh
scripts/setup.sh dev asan lint fuzz

# With CI set, the package test installs the game and purges it again. Should the test
# die before it can, the machine is still left as it was found.
if ! isInstalled zelbo; then
    trap 'if isInstalled zelbo; then echo "Purging the zelbo package the tests left installed"; asRoot apt-get purge -y -qq zelbo; fi' EXIT
fi

# The unit tests once more in Spanish: nothing may depend on the language the system
# speaks. Its locale is generated when missing.
if ! locale -a 2>/dev/null | grep -qix 'es_ES\.utf-\?8'; then
    echo "Generating the es_ES.UTF-8 locale"
    asRoot localedef -i es_ES -f UTF-8 es_ES.UTF-8
fi

# Every core is used: the end-to-end tests run side by side, each holding the cores it
# keeps busy; the sound server's timing test and the package's build run alone.
CTEST_PARALLEL_LEVEL="$(nproc)"
export CTEST_PARALLEL_LEVEL
ctest --preset dev
ctest --preset dev-spanish
ctest --preset asan
scripts/fuzz.sh
