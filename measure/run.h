// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once
// A tool run to its end, as the bench and the tests run xdotool, import and the sound
// server's tools.

#include <QByteArray>
#include <QString>
#include <QStringList>

class QProcess;

namespace measure {

// False (and `error` says why) on a start failure, a hang past the timeout or a non-zero
// exit. An X client that the display turned away at the door did nothing yet, so it is
// tried again, up to three times: Xvfb refuses a connection now and then after many
// clients were killed.
bool run(const QString &program, const QStringList &args, QByteArray *out = nullptr, QString *error = nullptr,
         int timeoutMs = 20000);

// Asks a child to end, and kills it if it has not within 3 s.
void end(QProcess &process);

} // namespace measure
