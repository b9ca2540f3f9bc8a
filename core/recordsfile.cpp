// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "recordsfile.h"

#include "regularfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <utility>

// Maps a board's size to its records file and moves whole tables between that file and memory.
// read starts from the board's default table and replaces it only once bytes have arrived, so a
// caller gets a full table whatever the status. write does not look at that status.
QString RecordsFile::fileNameFor(int pairs)
{
    return pairs == Cards::Pairs ? FileName : QStringLiteral("soni-%1.dat").arg(pairs);
}

RecordsFile::RecordsFile(QString path, int pairs)
    : m_path(std::move(path))
    , m_pairs(pairs)
{
}

RecordsFile RecordsFile::forBoard(int pairs) const
{
    if (pairs == m_pairs)
        return *this;
    // Only the folder is kept from m_path: "a/soni.dat" asked for 8 pairs gives "a/soni-8.dat".
    return RecordsFile(QFileInfo(m_path).dir().filePath(fileNameFor(pairs)), pairs);
}

RecordsFile::Reading RecordsFile::read() const
{
    Reading reading;
    reading.table = Records::defaultTable(m_pairs);
    auto unreadable = [&reading](const QString &why) {
        reading.status = Status::Unreadable;
        reading.error = why;
        return reading;
    };
    // Ten short lines; whatever is past this is never read anyway. One byte more tells
    // whether the read was cut: then it ends at the last whole line.
    constexpr qint64 MaxBytes = qint64{64} * 1024;
    RegularFile::Contents contents = RegularFile::read(m_path, MaxBytes + 1);
    if (contents.missing)
        return reading;
    if (!contents.isRead())
        return unreadable(contents.error);
    QByteArray &bytes = contents.bytes;
    // A newline at index 65000 leaves 65001 bytes. With none in the first 65536, lastIndexOf gives
    // -1, nothing is kept and the defaults stand, still as Read.
    if (bytes.size() > MaxBytes)
        bytes.truncate(bytes.lastIndexOf('\n', MaxBytes - 1) + 1);
    reading.status = Status::Read;
    reading.table = Records::fromFileBytes(bytes, nullptr, Records::defaultTable(m_pairs));
    return reading;
}

bool RecordsFile::write(const RecordTable &table, QString *error) const
{
    QSaveFile file(m_path);
    const QByteArray bytes = Records::toFileBytes(table);
    // A short write never reaches commit, so the old file stays.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}
