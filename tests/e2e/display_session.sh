#!/bin/sh

# SPDX-FileCopyrightText: 2026 The Zelbo developers
#
# SPDX-License-Identifier: MIT

# Runs a program on a virtual X display of its own (xvfb-run picks a free one), as CTest
# runs every end-to-end test. Without xvfb-run and Xvfb the program runs with no display,
# and is told what is missing in ZELBO_MISSING_PARTS: the test decides whether that fails.
# Usage: display_session.sh PROGRAM [ARGS...]
missing=
for tool in xvfb-run Xvfb xauth; do
    command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
if [ -n "$missing" ]; then
    ZELBO_MISSING_PARTS="the display:$missing not installed${ZELBO_MISSING_PARTS:+; $ZELBO_MISSING_PARTS}"
    export ZELBO_MISSING_PARTS
    unset DISPLAY
    exec "$@"
fi
# -noreset: by default the server resets whenever its last client leaves, and turns away
# whoever connects meanwhile; between two games of a test there is often nobody.
exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$@"
