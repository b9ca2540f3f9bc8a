// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "wait.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <array>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace e2e {

bool pollUntil(const std::function<bool()> &ok, int timeoutMs, int pauseMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (ok())
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(ulong(pauseMs));
    }
}

bool waitToGrow(const QString &path, qint64 bytes, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Watched before its size is read: a write in between wakes the wait at once. A file
    // not there yet cannot be watched: then it is looked at every 20 ms.
    const bool watching = watch >= 0 && inotify_add_watch(watch, QFile::encodeName(path).constData(), IN_MODIFY) >= 0;
    bool grown = false;
    while (!(grown = QFileInfo(path).size() > bytes) && !deadline.hasExpired()) {
        pollfd fd{watching ? watch : -1, POLLIN, 0};
        if (poll(&fd, 1, int(std::min<qint64>(deadline.remainingTime(), watching ? 1000 : 20))) > 0) {
            std::array<char, 4096> events;
            while (read(watch, events.data(), events.size()) > 0) {
            }
        }
    }
    if (watch >= 0)
        close(watch);
    return grown;
}

} // namespace e2e
