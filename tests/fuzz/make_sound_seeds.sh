#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Zelbo developers
#
# SPDX-License-Identifier: MIT

# Makes the sound file target's seeds, corpus/soundfile/: tiny WAVE files (under 4 KiB), one
# for each sample format a player's file may be in. Run by hand when a seed is added; the
# files it made are in the tree, so fuzzing needs no sox.
set -euo pipefail
cd "$(dirname "$0")/corpus/soundfile"

# name, seconds, then sox's options for the output: rate, channels, bits, encoding.
seed() {
    local name=$1 seconds=$2
    shift 2
    sox -D -n --comment "" "$@" "$name" synth "$seconds" sine 440 fade 0 "$seconds" 0.005
}
seed pcm16-mono.wav 0.05 -r 8000 -c 1 -b 16 -e signed-integer
seed pcm8-stereo.wav 0.04 -r 11025 -c 2 -b 8 -e unsigned-integer
seed float-mono.wav 0.05 -r 8000 -c 1 -b 32 -e floating-point
seed pcm24-mono.wav 0.04 -r 8000 -c 1 -b 24 -e signed-integer
seed pcm16-6ch.wav 0.01 -r 8000 -c 6 -b 16 -e signed-integer
seed ulaw-mono.wav 0.1 -r 8000 -c 1 -b 8 -e u-law
seed alaw-mono.wav 0.1 -r 8000 -c 1 -b 8 -e a-law
seed ima-adpcm-mono.wav 0.2 -r 8000 -c 1 -e ima-adpcm
seed ms-adpcm-stereo.wav 0.1 -r 8000 -c 2 -e ms-adpcm
