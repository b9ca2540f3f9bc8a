// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once
// Files as the tests write and check them: whole files and folders, and the records file.

#include "support/testsupport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace e2e {

using TestSupport::defaultRecordLines;
using TestSupport::readFile;
using TestSupport::seededRecordLines;
using TestSupport::snapshot;
using TestSupport::tableBytes;
using TestSupport::writeFile;

// The records file's lines, if it is ten lines each ended by CR LF in valid UTF-8.
bool recordLines(const QByteArray &bytes, QStringList *lines, QString *why = nullptr);

} // namespace e2e
