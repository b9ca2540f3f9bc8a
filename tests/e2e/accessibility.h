// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once
// What the accessibility bus tells of the game, as a screen reader learns it: the focus, and
// the whole tree (focusprobe.py, run by Debian's own python3, which has pyatspi). Needs the
// session a11y_session.sh makes, and the game run with its accessibility bridge on.

#include "wait.h"

#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QString>

#include <functional>

namespace e2e {

struct Focus
{
    QString role, name, description;
};

// One object of the accessibility tree, as a screen reader could read it.
struct Accessible
{
    QString role, name, description, attributes;
};

// What has the keyboard focus in the game, as the accessibility bus tells it
// (focusprobe.py, run by Debian's own python3, which has pyatspi).
class FocusProbe
{
public:
    ~FocusProbe()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(1000);
    }

    bool start(QString *error)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(FOCUS_PROBE), QStringLiteral("zelbo")});
        if (!m_process.waitForStarted(10000) || readLine(20000) != QLatin1String("ready")) {
            *error = QStringLiteral("the focus probe did not start");
            return false;
        }
        return true;
    }

    Focus focus()
    {
        m_process.write("focus\n");
        const QString answer = readLine(10000);
        const QStringList parts = answer.split(u'\t');
        if (parts.size() != 3)
            return {QString(), QStringLiteral("(no focus: '%1')").arg(answer), QString()};
        return {parts[0], parts[1], parts[2]};
    }

    // Polls until `ok` holds for the focused object; the last answer is kept.
    bool waitFor(const std::function<bool(const Focus &)> &ok, int timeoutMs, Focus *last = nullptr)
    {
        return pollUntil(
            [&] {
                const Focus f = focus();
                if (last)
                    *last = f;
                return ok(f);
            },
            timeoutMs, 50);
    }
    bool waitForName(const QString &name, int timeoutMs = 5000, Focus *last = nullptr)
    {
        return waitFor([&](const Focus &f) { return f.name == name; }, timeoutMs, last);
    }

    // Every object of the game's tree.
    QList<Accessible> tree()
    {
        m_process.write("tree\n");
        QList<Accessible> objects;
        for (QString line = readLine(20000); !line.isEmpty() && line != QLatin1String("end"); line = readLine(20000)) {
            const QStringList parts = line.split(u'\t');
            objects.append({parts.value(0), parts.value(1), parts.value(2), parts.value(3)});
        }
        return objects;
    }

private:
    QString readLine(int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_process.canReadLine() && timer.elapsed() < timeoutMs)
            m_process.waitForReadyRead(100);
        QByteArray line = m_process.readLine();
        line.chop(line.endsWith('\n') ? 1 : 0); // an empty description leaves a tab at the end
        return QString::fromUtf8(line);
    }

    QProcess m_process;
};

} // namespace e2e
