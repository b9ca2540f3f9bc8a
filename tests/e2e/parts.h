// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once
// The real parts of the machine an end-to-end test needs: each is looked for before the
// test starts, and one that is missing fails the test in CI and skips it elsewhere
// (MISSING_PART, in support/missingpart.h). The launchers that run a test
// (display_session.sh, a11y_session.sh) name what they did not find in ZELBO_MISSING_PARTS.

#include "support/missingpart.h"

#include <QString>

#include <initializer_list>

namespace e2e {

enum class Part {
    Display,          // the virtual X display, and xdotool and import to drive and watch it
    AccessibilityBus, // a D-Bus session with the accessibility bus (a11y_session.sh)
    FocusProbe,       // Debian's python3 with pyatspi, for focusprobe.py
    ScreenReader,     // Orca, run under script(1)
};

// What of `parts` is missing here, for a person to read; empty when all are there.
QString missingOf(std::initializer_list<Part> parts);

} // namespace e2e

// In initTestCase: fails in CI, else skips, unless every part named is there.
#define NEEDS_PARTS(...)                                                                         \
    do {                                                                                         \
        if (const QString missingParts = e2e::missingOf({__VA_ARGS__}); !missingParts.isEmpty()) \
            MISSING_PART(missingParts);                                                          \
    } while (false)
