// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once
// A real part of the machine that a test needs and does not find: the sound server, the
// screen reader and its bus, the display, Qt's own translations. In CI (CI set, as .ci/run
// sets it) the test fails, for a skip would pass there unseen. Elsewhere it is skipped and
// says how to install the part; CTest then reports it skipped, not passed (the tests'
// SKIP_REGULAR_EXPRESSION looks for "missing part: " in a run where nothing failed).

#include <QString>
#include <QTest>

namespace TestSupport {

inline bool isCiRun()
{
    return !qEnvironmentVariableIsEmpty("CI");
}

// `part`: what is missing and why, as "the sound server (pipewire is not installed)".
inline QString missingPartMessage(const QString &part)
{
    if (isCiRun())
        return QStringLiteral("missing in CI: %1; scripts/setup.sh dev installs every part the tests need").arg(part);
    return QStringLiteral(
               "missing part: %1; scripts/setup.sh dev installs every part the tests need (with CI set, this fails)")
        .arg(part);
}

} // namespace TestSupport

// Fails the test in CI, else skips it; either way it returns from the test function.
#define MISSING_PART(part)                                                     \
    do {                                                                       \
        const QString missingPartText = TestSupport::missingPartMessage(part); \
        if (TestSupport::isCiRun())                                            \
            QFAIL(qPrintable(missingPartText));                                \
        QSKIP(qPrintable(missingPartText));                                    \
    } while (false)
