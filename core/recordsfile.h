// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "cards.h"
#include "recordtable.h"

#include <QString>

// The records file on disk. Each call opens, reads or writes, and closes.
class RecordsFile
{
public:
    static inline const QString FileName = QStringLiteral("soni.dat");

    enum class Status {
        Missing,    // no file yet: the default table stands in
        Read,       // the table is the file's
        Unreadable, // there is something, but it could not be read: never write over it
    };
    struct Reading
    {
        Status status = Status::Missing;
        RecordTable table; // the default table unless Read
        QString error;     // why it is Unreadable
    };

    // The file of the records of a board of `pairs` pairs: the whole deck's is FileName,
    // a smaller board's "soni-N.dat".
    static QString fileNameFor(int pairs);

    // `pairs`: the board whose records the file holds, for its default table.
    explicit RecordsFile(QString path = FileName, int pairs = Cards::Pairs);

    const QString &path() const { return m_path; }
    int pairs() const { return m_pairs; }
    // The file that holds the records of a board of `pairs` pairs: this one for its own
    // board, else the one of that board's name beside it.
    RecordsFile forBoard(int pairs) const;

    // Reads without changing anything on disk. Anything but a regular file (a folder, a
    // FIFO, a device) is not opened at all, so nothing can hang on it.
    Reading read() const;

    // Replaces the file as a whole, so a failure leaves the old table intact.
    // On failure returns false and says why in `error`.
    bool write(const RecordTable &table, QString *error = nullptr) const;

private:
    QString m_path;
    int m_pairs;
};
