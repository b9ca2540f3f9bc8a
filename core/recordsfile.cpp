// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "recordsfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <utility>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    auto systemError = [](int error) { return QString::fromLocal8Bit(std::strerror(error)); };
    auto notRegular = [&](mode_t mode) {
        return unreadable(S_ISDIR(mode) ? systemError(EISDIR)
                                        : QCoreApplication::translate("RecordsFile", "Not a regular file"));
    };

    const QByteArray path = QFile::encodeName(m_path);
    struct stat info = {};
    if (::stat(path.constData(), &info) != 0)
        return errno == ENOENT ? reading : unreadable(systemError(errno));
    if (!S_ISREG(info.st_mode))
        return notRegular(info.st_mode);
    // Non-blocking, in case a FIFO took the file's place since: it must not wait for a
    // writer. fstat tells what was really opened.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? reading : unreadable(systemError(errno));
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return notRegular(info.st_mode);
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return unreadable(file.errorString());
    }
    // Ten short lines; whatever is past this is never read anyway.
    const QByteArray bytes = file.read(qint64{64} * 1024);
    if (file.error() != QFileDevice::NoError)
        return unreadable(file.errorString());
    reading.status = Status::Read;
    reading.table = Records::fromFileBytes(bytes, nullptr, Records::defaultTable(m_pairs));
    return reading;
}

bool RecordsFile::write(const RecordTable &table, QString *error) const
{
    QSaveFile file(m_path);
    const QByteArray bytes = Records::toFileBytes(table);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}
