#!/usr/bin/env bash
# Installs what is missing, builds Zelbo with its tests and runs them all.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh dev
ctest --preset dev
