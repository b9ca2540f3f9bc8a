// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "run.h"

#include <QProcess>
#include <QThread>

namespace measure {

bool run(const QString &program, const QStringList &args, QByteArray *out, QString *error, int timeoutMs)
{
    // Each attempt gets a fresh process, and the timeout applies anew to its start and to its
    // finish.
    for (int attempt = 1;; ++attempt) {
        QProcess p;
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(program, args);
        QByteArray err;
        // Captures `err` by reference, so the message holds whatever had been read from stderr by
        // the time of the call.
        auto fail = [&](const QString &why) {
            if (error)
                *error = QStringLiteral("%1 %2: %3 %4").arg(program, args.join(u' '), why, QString::fromLocal8Bit(err));
            return false;
        };
        if (!p.waitForStarted(timeoutMs))
            return fail(QStringLiteral("did not start"));
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished(1000);
            err = p.readAllStandardError();
            return fail(QStringLiteral("hung"));
        }
        err = p.readAllStandardError();
        // Filled before the exit code is checked, so a failed tool's output reaches the caller
        // too; after a hang or a failed start it is left alone.
        if (out)
            *out = p.readAllStandardOutput();
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return true;
        const bool refused = err.contains("Can't open display") || err.contains("unable to open X server");
        // Only a refused display leads to another round; any other failure returns at once.
        if (!refused || attempt == 3)
            return fail(QStringLiteral("exit code %1").arg(p.exitCode()));
        qInfo("the display refused %s; trying again", qPrintable(program));
        QThread::msleep(20);
    }
}

void end(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        // Waits again so that the child is gone before the caller reuses the QProcess; the whole
        // call can block for about 6 s.
        process.waitForFinished(3000);
    }
}

} // namespace measure
