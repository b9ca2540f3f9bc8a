// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "cards.h"

#include <QByteArray>
#include <QString>

#include <array>

// The ten best times, line 1 the best, each line as stored: "39 Segundos - Tobel".
using RecordTable = std::array<QString, 10>;

namespace Records {

// The table a board starts with. The whole deck's is the game's classic table; a smaller
// board's times are those scaled to its pairs, so the same players are as hard to beat.
RecordTable defaultTable(int pairs = Cards::Pairs);

// The number a line begins with, blanks before it skipped; 0 when it begins with no number.
int lineNumber(const QString &line);

// " 7", "44", "105": the seconds behind one leading blank, the blank dropped from two digits on.
QString timeField(int seconds);

// The line a won game adds: time field, " Segundos - ", name.
QString recordLine(int seconds, const QString &name);

// Places `line` above the first line with a larger number (an equal time goes below);
// the lines under it move down one place and the last falls off.
// Returns the line's place 1..10, or 0 when it ranks below all ten.
int placeLine(RecordTable &table, const QString &line);

// The file's bytes: UTF-8, ten lines, CR LF after each.
QByteArray toFileBytes(const RecordTable &table);

// Reads the first ten lines of a records file (CR LF or LF). Each line is read as UTF-8, or
// as Windows-1252 (as older copies wrote them) when it is not valid UTF-8. A last line with
// no end, cut inside a character, is not read. Missing lines are filled from `missing` at
// their places. `complete` tells whether ten lines were there.
RecordTable fromFileBytes(const QByteArray &bytes, bool *complete = nullptr,
                          const RecordTable &missing = defaultTable());

} // namespace Records
