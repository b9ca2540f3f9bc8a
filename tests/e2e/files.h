// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once
// The records file's bytes as the tests write and check them.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace e2e {

// The records file's lines, if it is ten lines each ended by CR LF in valid UTF-8.
bool recordLines(const QByteArray &bytes, QStringList *lines, QString *why = nullptr);
QByteArray readFile(const QString &path);
bool writeFile(const QString &path, const QByteArray &bytes);
QByteArray tableBytes(const QStringList &lines);

// Every file and folder below root, with its size and time: what a check that nothing
// changed compares.
QStringList snapshot(const QString &root);

} // namespace e2e
