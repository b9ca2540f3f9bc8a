// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once
// Whole files, read and written at once: logs, recordings, /proc.

#include <QByteArray>
#include <QString>

#include <string>

namespace measure {

// Empty when it cannot be read.
QByteArray readFile(const QString &path);
std::string readText(const std::string &path);
bool writeFile(const QString &path, const QByteArray &bytes);

} // namespace measure
