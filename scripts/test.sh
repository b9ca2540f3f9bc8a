#!/usr/bin/env bash
# Installs what is missing, builds Zelbo with its tests and runs them all: once as a
# plain debug build, once under the address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh dev asan
ctest --preset dev
ctest --preset asan
