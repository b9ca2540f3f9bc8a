// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>

// Every file the game reads from a player's folders is opened here: only when it is a
// regular file, and never waiting, so a FIFO, a device or a folder in its place is refused
// with a reason instead of hanging the game. The check is made on what was opened, so a
// file replaced after an earlier look is caught too.
namespace RegularFile {

struct Opened
{
    int fd = -1;             // open for reading, close-on-exec, blocking again; the caller closes it
    bool missing = false;    // there is no file there: no fault
    bool notRegular = false; // a folder, a FIFO, a device... is there
    QString error;           // why it could not be opened, when it is there
    bool isOpen() const { return fd >= 0; }
};

Opened openForReading(const QString &path);

struct Contents
{
    QByteArray bytes;
    bool missing = false;
    QString error; // empty when read
    bool isRead() const { return !missing && error.isNull(); }
};

// At most `maxBytes` of the file, through openForReading.
Contents read(const QString &path, qint64 maxBytes);

} // namespace RegularFile
