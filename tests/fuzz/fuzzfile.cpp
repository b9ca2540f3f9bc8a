// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "fuzzfile.h"

#include <QDir>
#include <QFile>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace FuzzFile {

namespace {

[[noreturn]] void fail(const char *what, const QString &where)
{
    std::perror(what);
    std::fprintf(stderr, "fuzz: cannot %s %s\n", what, qPrintable(where));
    std::abort();
}

// Removed at a normal exit; a run that found something leaves it to scripts/fuzz.sh's folder.
struct Folder
{
    std::filesystem::path path;
    Folder()
    {
        QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/zelbo-fuzz-XXXXXX"));
        if (!::mkdtemp(pattern.data()))
            fail("make the folder", QString::fromLocal8Bit(pattern));
        path = pattern.constData();
    }
    ~Folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
};

const Folder &folder()
{
    static const Folder made;
    return made;
}

} // namespace

QString path(const QString &name)
{
    return QFile::decodeName((folder().path / QFile::encodeName(name).constData()).c_str());
}

QString write(const QString &name, const std::uint8_t *data, std::size_t size)
{
    QString file = path(name);
    const QByteArray encoded = QFile::encodeName(file);
    const int fd = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        fail("open", file);
    for (std::size_t done = 0; done < size;) {
        const ssize_t written = ::write(fd, data + done, size - done);
        if (written < 0)
            fail("write", file);
        done += std::size_t(written);
    }
    // From the start of 2001 on, a second apart; the clock's own step may be coarser than
    // the time between two inputs.
    static time_t next = 978307200;
    const timespec date{next++, 0};
    const std::array<timespec, 2> dates{date, date};
    if (::futimens(fd, dates.data()) != 0)
        fail("date", file);
    if (::close(fd) != 0)
        fail("close", file);
    return file;
}

QString write(const QString &name, const QByteArray &bytes)
{
    return write(name, reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()));
}

} // namespace FuzzFile
