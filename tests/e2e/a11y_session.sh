#!/bin/sh

# SPDX-FileCopyrightText: 2026 The Zelbo developers
#
# SPDX-License-Identifier: MIT

# Runs a program in a private D-Bus session with the accessibility bus up, as a desktop
# session has them, so a screen reader and the game meet there and nowhere else.
# Usage: a11y_session.sh PROGRAM [ARGS...]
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
