#!/bin/sh

# SPDX-FileCopyrightText: 2026 The Zelbo developers
#
# SPDX-License-Identifier: MIT

# Runs a program in a private D-Bus session with the accessibility bus up, as a desktop
# session has them, so a screen reader and the game meet there and nowhere else. Without
# dbus-run-session or the bus's launcher the program runs outside any session, and is
# told what is missing in ZELBO_MISSING_PARTS: the test decides whether that fails.
# Usage: a11y_session.sh PROGRAM [ARGS...]
bus_launcher=/usr/libexec/at-spi-bus-launcher
missing=
command -v dbus-run-session >/dev/null 2>&1 || missing=" dbus-run-session"
[ -x "$bus_launcher" ] || missing="$missing $bus_launcher"
if [ -n "$missing" ]; then
    ZELBO_MISSING_PARTS="the accessibility bus:$missing not installed${ZELBO_MISSING_PARTS:+; $ZELBO_MISSING_PARTS}"
    export ZELBO_MISSING_PARTS
    unset DBUS_SESSION_BUS_ADDRESS
    exec "$@"
fi
# The inner script's $launcher and "$@" are for the inner shell to expand, in the session.
# shellcheck disable=SC2016
exec dbus-run-session -- sh -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    launcher=$!
    "$@"
    status=$?
    kill "$launcher" 2>/dev/null
    wait "$launcher" 2>/dev/null
    exit "$status"' a11y_session "$@"
