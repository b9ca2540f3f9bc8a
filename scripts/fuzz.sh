#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Zelbo developers
#
# SPDX-License-Identifier: MIT

# Builds the fuzz preset and runs the fuzz target of each reader of a player's files (the
# records, the settings, a sound file) side by side for a bounded time, each over a copy of
# its seed corpus in tests/fuzz/corpus/, so nothing new is written into the tree. Any finding
# fails it; the input that made it is printed (base64) and kept:
#   scripts/fuzz.sh [SECONDS]    (each target's time; ZELBO_FUZZ_SECONDS, or 45)
# scripts/setup.sh fuzz installs the compiler first.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-${ZELBO_FUZZ_SECONDS:-45}}
targets=(records settings soundfile)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

# Each input is written to a file: on a tmpfs when there is one.
base=/dev/shm
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
work=$(mktemp -d "$base/zelbo-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT

declare -A pids
for target in "${targets[@]}"; do
    dir=$work/$target
    mkdir -p "$dir/corpus" "$dir/found" "$dir/tmp"
    cp tests/fuzz/corpus/"$target"/* "$dir/corpus/"
    options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
             -artifact_prefix="$dir/found/")
    if [ -f tests/fuzz/"$target".dict ]; then
        options+=(-dict=tests/fuzz/"$target".dict)
    fi
    # A card's sound lasts at most 5 s, a few megabytes however it is decoded: a file that
    # makes the decoder ask for more at once is held longer than it may be.
    if [ "$target" = soundfile ]; then
        options+=(-malloc_limit_mb=128)
    fi
    echo "Fuzzing the $target reader for $seconds s"
    TMPDIR=$dir/tmp SDL_AUDIODRIVER=dummy \
        ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        build/fuzz/tests/fuzz/fuzz_"$target" "${options[@]}" "$dir/corpus" >"$dir/log" 2>&1 &
    pids[$target]=$!
done

failed=()
for target in "${targets[@]}"; do
    dir=$work/$target
    if wait "${pids[$target]}"; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log")
        speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$dir/log")
        rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$dir/log")
        echo "$target: no finding in ${runs:-?} inputs (${speed:-?} a second, ${rss:-?} MB at most)"
    else
        failed+=("$target")
        echo "$target: FOUND A FAULT; the end of its log ($dir/log):"
        tail -n 60 "$dir/log"
        for found in "$dir"/found/*; do
            [ -e "$found" ] || continue
            echo "The input, $found, in base64 (base64 -d > FILE; build/fuzz/tests/fuzz/fuzz_$target FILE replays it):"
            base64 "$found"
        done
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    trap - EXIT
    echo "Fuzzing found faults in: ${failed[*]}; the logs and inputs are kept in $work"
    exit 1
fi
