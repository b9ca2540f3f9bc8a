#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Zelbo developers
#
# SPDX-License-Identifier: MIT

# Builds the game in release with the bench (the bench preset, in build/benchmark), starts a
# private virtual X display, and compares the game with the floor program. Arguments go
# to zelbo-bench, e.g.
#   bench/run.sh --rounds 10 --sessions 1 --idle-seconds 5 --raw
# --through-pipewire also plays the game's picks through a private PipeWire, beside a steady
# control tone on a second sink; there, at each device buffer size named, in turn:
#   bench/run.sh --rounds 2 --sessions 2 --through-pipewire --server-buffer-frames 256,512,1024
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is missing; run scripts/test.sh first" >&2; exit 2; }
done

jobs=$(( $(nproc) < 2 ? $(nproc) : 2 ))
mkdir -p build
{
    cmake --preset bench
    cmake --build --preset bench -j "$jobs"
} >build/bench-build.log 2>&1 || { cat build/bench-build.log >&2; exit 2; }

# A display of our own: nothing else draws or takes input there while we measure.
displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -f "$displayfile"' EXIT
for _ in $(seq 100); do
    [ -s "$displayfile" ] && break
    sleep 0.05
done
[ -s "$displayfile" ] || { echo "bench: Xvfb did not start" >&2; exit 2; }
DISPLAY=":$(head -n1 "$displayfile")"
export DISPLAY

build/benchmark/bench/zelbo-bench --game build/benchmark/zelbo --floor build/benchmark/bench/zelbo-floor \
    --probe build/benchmark/measure/libzelbo-probe.so --sounds build/benchmark "$@"
