// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "regularfile.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString notRegular(mode_t mode)
{
    return S_ISDIR(mode) ? systemError(EISDIR) : QCoreApplication::translate("RegularFile", "Not a regular file");
}

} // namespace

Opened openForReading(const QString &path)
{
    Opened opened;
    const QByteArray name = QFile::encodeName(path);
    struct stat info = {};
    // What is there is told before opening, which may be refused where looking is not.
    if (::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode)) {
        opened.notRegular = true;
        opened.error = notRegular(info.st_mode);
        return opened;
    }
    // O_NONBLOCK: a FIFO opened for reading would wait for a writer. fstat then tells what
    // was really opened.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        opened.missing = errno == ENOENT;
        if (!opened.missing)
            opened.error = systemError(errno);
        return opened;
    }
    if (::fstat(fd, &info) != 0) {
        opened.error = systemError(errno);
        ::close(fd);
        return opened;
    }
    if (!S_ISREG(info.st_mode)) {
        opened.notRegular = true;
        opened.error = notRegular(info.st_mode);
        ::close(fd);
        return opened;
    }
    // A regular file's reads never block anyway; readers that expect blocking reads get them.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    opened.fd = fd;
    return opened;
}

Contents read(const QString &path, qint64 maxBytes)
{
    Contents contents;
    Opened opened = openForReading(path);
    if (!opened.isOpen()) {
        contents.missing = opened.missing;
        contents.error = opened.error;
        return contents;
    }
    QFile file;
    if (!file.open(opened.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(opened.fd);
        contents.error = file.errorString();
        return contents;
    }
    contents.bytes = file.read(maxBytes);
    if (file.error() != QFileDevice::NoError) {
        contents.bytes.clear();
        contents.error = file.errorString();
    }
    return contents;
}

} // namespace RegularFile
