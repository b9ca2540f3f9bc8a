// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// The readers take a path, so each input reaches them as a file, in a folder of the fuzzing
// process's own: made at the first use in $TMPDIR (scripts/fuzz.sh points it at a tmpfs),
// removed when the run ends; a run stopped by a finding leaves it (fuzz.sh keeps it anyway).
namespace FuzzFile {

// The path `name` has in that folder.
QString path(const QString &name);

// Writes the input to `name` there, replacing what was there, and gives its path. Each file
// written is dated a second after the last, so a reader that tells a rewrite by its size and
// time (QSettings keeps the files it has read) sees every one. Aborts when it cannot: a run
// whose inputs never reach the reader would test nothing.
QString write(const QString &name, const std::uint8_t *data, std::size_t size);
QString write(const QString &name, const QByteArray &bytes);

} // namespace FuzzFile
