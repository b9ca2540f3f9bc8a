// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "parts.h"

#include "measure/run.h"

#include <QStandardPaths>
#include <QStringList>

namespace e2e {

namespace {

// Searches PATH for the tool. The null string returned when it is found is what lets need() below
// drop the result.
QString notInstalled(const char *tool)
{
    return QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()
               ? QStringLiteral("%1 is not installed").arg(QLatin1String(tool))
               : QString();
}

// Gathers every reason a part is unusable instead of stopping at the first, and returns an empty
// string when there is none. With DISPLAY set but both tools absent, the result is "the display:
// xdotool is not installed, import is not installed".
QString missing(Part part)
{
    QStringList why;
    auto need = [&](const QString &what) {
        if (!what.isEmpty())
            why << what;
    };
    QString error;
    switch (part) {
    case Part::Display:
        // Where the launcher found no display to start, it said so already.
        if (qEnvironmentVariableIsEmpty("DISPLAY")
            && !qEnvironmentVariable("ZELBO_MISSING_PARTS").contains(QLatin1String("the display")))
            why << QStringLiteral("no DISPLAY (CTest runs the test on a virtual one)");
        need(notInstalled("xdotool"));
        need(notInstalled("import"));
        return why.isEmpty() ? QString() : QStringLiteral("the display: ") + why.join(QStringLiteral(", "));
    case Part::AccessibilityBus:
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")
            && !qEnvironmentVariable("ZELBO_MISSING_PARTS").contains(QLatin1String("the accessibility bus")))
            why << QStringLiteral("no D-Bus session (CTest runs the test in one)");
        return why.isEmpty() ? QString() : QStringLiteral("the accessibility bus: ") + why.join(QStringLiteral(", "));
    case Part::FocusProbe:
        // The import is really run, and with the system's python3 by its full path: another
        // python3 earlier on PATH may not see Debian's pyatspi.
        if (!measure::run(QStringLiteral("/usr/bin/python3"), {"-c", "import pyatspi"}, nullptr, &error))
            why << QStringLiteral("python3 cannot import pyatspi (%1)").arg(error.trimmed());
        return why.isEmpty() ? QString() : QStringLiteral("the focus probe: ") + why.join(QStringLiteral(", "));
    case Part::ScreenReader:
        need(notInstalled("script"));
        // Orca is started only if it was found, so an absent Orca gives one reason, not two.
        if (const QString orca = notInstalled("orca"); !orca.isEmpty())
            why << orca;
        else if (!measure::run(QStringLiteral("orca"), {"--version"}, nullptr, &error))
            why << QStringLiteral("orca --version failed (%1)").arg(error.trimmed());
        return why.isEmpty() ? QString() : QStringLiteral("the screen reader: ") + why.join(QStringLiteral(", "));
    }
    // Each enumerator returns from its own case, so this serves only a value outside the enum.
    return {};
}

} // namespace

QString missingOf(std::initializer_list<Part> parts)
{
    QStringList all;
    // What a launcher did not find comes first: without it the rest may not show.
    if (const QString launchers = qEnvironmentVariable("ZELBO_MISSING_PARTS").trimmed(); !launchers.isEmpty())
        all << launchers;
    for (Part part : parts)
        if (const QString why = missing(part); !why.isEmpty())
            all << why;
    // Joining an empty list gives an empty string, which NEEDS_PARTS reads as "go ahead".
    return all.join(QStringLiteral("; "));
}

} // namespace e2e
