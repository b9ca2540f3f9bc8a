// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "display.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace e2e::X {

// Drives and observes an X display from a test. Input goes through one xdotool run per call, and a
// failed run is only logged as a warning, so a test notices it by what the screen then shows.
// Whole-screen pictures come from import, while small areas are read over an Xlib connection that
// stays open between calls. Lookups report failure as a null image, an empty list or a null
// rectangle.
QImage grab()
{
    QByteArray png;
    QString error;
    if (!run(QStringLiteral("import"), {"-silent", "-window", "root", "-depth", "8", "png:-"}, &png, &error)) {
        qWarning("%s", qPrintable(error));
        return {};
    }
    return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
}

QImage grabArea(const QRect &area)
{
    // One connection for the test's life; the toolkit of the test program draws offscreen.
    static Display *const display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    // The area must lie wholly on the screen: otherwise the server answers BadMatch, and Xlib's
    // default error handler ends the program.
    XImage *image = XGetImage(display, DefaultRootWindow(display), area.x(), area.y(), unsigned(area.width()),
                              unsigned(area.height()), AllPlanes, ZPixmap);
    if (!image)
        return {};
    QImage copy(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y) {
        // The low 24 bits are taken as red, green and blue, and the top byte is forced opaque:
        // 0x00123456 becomes 0xff123456.
        auto *line = reinterpret_cast<QRgb *>(copy.scanLine(y));
        for (int x = 0; x < area.width(); ++x)
            line[x] = 0xff000000u | QRgb(XGetPixel(image, x, y) & 0xffffffu);
    }
    XDestroyImage(image);
    return copy;
}

void click(QPoint p, int button)
{
    QString error;
    if (!run(QStringLiteral("xdotool"),
             {"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "--delay", "0",
              QString::number(button)},
             nullptr, &error))
        qWarning("%s", qPrintable(error));
}

void move(QPoint p)
{
    QString error;
    if (!run(QStringLiteral("xdotool"), {"mousemove", QString::number(p.x()), QString::number(p.y())}, nullptr, &error))
        qWarning("%s", qPrintable(error));
}

void keys(const QStringList &names, int delayMs)
{
    QString error;
    if (!run(QStringLiteral("xdotool"), QStringList{"key", "--delay", QString::number(delayMs)} + names, nullptr,
             &error))
        qWarning("%s", qPrintable(error));
}

void type(const QString &text)
{
    QString error;
    if (!run(QStringLiteral("xdotool"), {"type", "--delay", "40", text}, nullptr, &error))
        qWarning("%s", qPrintable(error));
}

QList<qulonglong> windows(const QString &titleRegex, qint64 pid)
{
    // With --all a window must meet every condition; by default xdotool accepts a match on either
    // the pid or the name.
    QStringList args{"search", "--all", "--onlyvisible"};
    if (pid)
        args << "--pid" << QString::number(pid);
    args << "--name" << titleRegex;
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    QList<qulonglong> found;
    // A search that times out gives an empty list, just as one that matches nothing.
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(1000);
        return found;
    }
    // Exit code 1 only says nothing matched.
    for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
        if (bool ok = false; !line.trimmed().isEmpty() && (line.trimmed().toULongLong(&ok), ok))
            found << line.trimmed().toULongLong();
    return found;
}

QRect geometry(qulonglong window)
{
    QByteArray out;
    if (!run(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", QString::number(window)}, &out))
        return {};
    // Moving keeps the size and resizing keeps the corner, so the lines may come in any order:
    // X=10 and WIDTH=800 give left 10, right 809 either way.
    QRect r;
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> kv = line.split('=');
        if (kv.size() != 2)
            continue;
        const int v = kv[1].toInt();
        if (kv[0] == "X")
            r.moveLeft(v);
        else if (kv[0] == "Y")
            r.moveTop(v);
        else if (kv[0] == "WIDTH")
            r.setWidth(v);
        else if (kv[0] == "HEIGHT")
            r.setHeight(v);
    }
    return r;
}

QString shareableAuthority(const QString &folder)
{
    const QString from = qEnvironmentVariable("XAUTHORITY");
    if (from.isEmpty())
        return {};
    QString to = QDir(folder).filePath(QStringLiteral("Xauthority"));
    // QFile::copy refuses to overwrite, so a copy left by an earlier call has to go first.
    QFile::remove(to);
    if (!QFile::copy(from, to))
        return {};
    // The copy takes over the source's permissions, which may admit its owner alone.
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return to;
}

} // namespace e2e::X
