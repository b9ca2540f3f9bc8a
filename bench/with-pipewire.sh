#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Zelbo developers
#
# SPDX-License-Identifier: MIT

# Runs a command with a private PipeWire (WirePlumber and pipewire-pulse too) whose default
# output is a null sink recorded from its monitor, and gives the command
# "--server-recording FILE". A second null sink, "control", is recorded too and kept in the
# same graph, for a steady tone beside the game ("--server-control FILE"). The server lives
# as long as the command.
set -euo pipefail
for tool in dbus-run-session pipewire wireplumber pipewire-pulse pactl parec pw-record pw-link; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is missing; run scripts/test.sh first" >&2; exit 2; }
done
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/run" "$dir/state" "$dir/config/pipewire/pipewire.conf.d"
chmod 700 "$dir/run"
# The graph at the game's rate: what the sink plays is the game's samples unchanged.
echo 'context.properties = { default.clock.rate = 44100 }' >"$dir/config/pipewire/pipewire.conf.d/rate.conf"
export XDG_RUNTIME_DIR="$dir/run" XDG_STATE_HOME="$dir/state" XDG_CONFIG_HOME="$dir/config"
unset PULSE_SERVER PIPEWIRE_REMOTE

# The server's script below expands its own variables, inside the D-Bus session.
# shellcheck disable=SC2016
dbus-run-session -- bash -c '
set -euo pipefail
dir=$1; shift
# Real-time, as rtkit lets a desktop'"'"'s server run, where this user may.
rt=()
chrt -f -R 20 true 2>/dev/null && rt=(chrt -f -R 20)
pids=()
trap '"'"'kill "${pids[@]}" 2>/dev/null || true; wait 2>/dev/null || true'"'"' EXIT
"${rt[@]}" pipewire >"$dir/pipewire.log" 2>&1 & pids+=($!)
for _ in $(seq 200); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.05; done
wireplumber >"$dir/wireplumber.log" 2>&1 & pids+=($!)
"${rt[@]}" pipewire-pulse >"$dir/pulse.log" 2>&1 & pids+=($!)
for _ in $(seq 200); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
for _ in $(seq 50); do
    pactl load-module module-null-sink sink_name=bench rate=44100 channels=2 format=s16le >/dev/null 2>&1 && break
    sleep 0.1
done
for _ in $(seq 150); do
    pactl set-default-sink bench 2>/dev/null && pactl info | grep -q "^Default Sink: bench$" && break
    sleep 0.1
done
pactl info | grep -q "^Default Sink: bench$" || { echo "bench: the private sound server did not come up" >&2; exit 2; }
# 40 ms: a recorder that asks for little drags the whole graph to a tiny quantum.
parec -d bench.monitor --format=s16le --rate=44100 --channels=2 --raw --latency-msec=40 >"$dir/monitor.raw" &
pids+=($!)
pactl load-module module-null-sink sink_name=control rate=44100 channels=2 format=s16le >/dev/null
parec -d control.monitor --format=s16le --rate=44100 --channels=2 --raw --latency-msec=40 >"$dir/control.raw" &
pids+=($!)
# The bridge listens to the control'"'"'s monitor and to the game'"'"'s, so both sinks run in one
# graph, at one quantum, driven alike; at the recorders'"'"' latency, so it asks for no smaller
# quantum.
pw-record --target control -P stream.capture.sink=true -P node.name=steady-bridge --rate=44100 --channels=2 \
    --format=s16 --latency 40ms - >/dev/null &
pids+=($!)
# Its ports show once the server has made the node.
for channel in FL FR; do
    linked=
    for _ in $(seq 250); do
        pw-link "bench:monitor_$channel" "steady-bridge:input_$channel" >/dev/null 2>&1 && { linked=1; break; }
        sleep 0.02
    done
    [ -n "$linked" ] || { echo "bench: the control sink did not join the game'"'"'s graph" >&2; exit 2; }
done
pactl info | grep -q "^Default Sink: bench$" || { echo "bench: the control sink took the default" >&2; exit 2; }
sleep 0.5
"$@" --server-recording "$dir/monitor.raw" --server-control "$dir/control.raw"
' with-pipewire "$dir" "$@"
