// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once
// The X display the game runs on: programs run to their end, and xdotool and ImageMagick's
// import for input and the screen.

#include "measure/run.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

namespace e2e {

using measure::run;

// --- the X display ---------------------------------------------------------------------

namespace X {
QImage grab(); // the whole screen; null on failure
// Part of the screen, asked of the X server directly: a few milliseconds where grab() takes
// a large part of a second, quick enough to catch a mark shown only while a card sounds.
QImage grabArea(const QRect &area); // null on failure
void click(QPoint screen, int button = 1);
void move(QPoint screen);
void keys(const QStringList &keys, int delayMs = 20); // xdotool key names
void type(const QString &text);
// Visible windows whose title matches the regular expression (and belong to pid, if set).
QList<qulonglong> windows(const QString &titleRegex, qint64 pid = 0);
QRect geometry(qulonglong window);
// The display's authority file, readable by another user, for a game run as that user.
QString shareableAuthority(const QString &folder);
} // namespace X

} // namespace e2e
