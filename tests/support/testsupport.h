// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once
// What several test programs need alike: whole files, the state of a folder, records
// tables the tests know, and sounds made recognisable in what a device played.

#include "measure/files.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class QTemporaryDir;

namespace TestSupport {

// --- files ---------------------------------------------------------------------------------

// The whole file, as the bench reads it too; empty if it cannot be read. Writes the whole
// file anew; false unless every byte was written.
using measure::readFile;
using measure::writeFile;
// Every entry below root (hidden ones, FIFOs and devices too), with its kind, size and time
// of change, sorted: what a check that nothing was written there compares.
QStringList snapshot(const QString &root);

// --- records ------------------------------------------------------------------------------

// The lines as a records file holds them: each ended by CR LF, in UTF-8.
QByteArray tableBytes(const QStringList &lines);
// The whole deck's table a game starts with, as players have always known it.
QStringList defaultRecordLines();
// A table the tests know, with room in the middle for any plausible time.
QStringList seededRecordLines();

// --- sound --------------------------------------------------------------------------------

using Samples = std::vector<qint16>;

// 16-bit samples after one gain in dB, full scale 1.0, clipped rather than wrapped.
Samples toPcm(const std::vector<double> &samples, double gainDb = 0.0);
// Device-format content that tells sounds apart: a tone of its own per mark, opposite in
// the two channels. Made at the card sounds' level, so it plays untouched and can be found
// sample for sample in what the device played.
Samples markedSamples(int mark, int frames);
// A raw recording (SDL's disk driver output): interleaved 16-bit samples, nothing else.
Samples readRawSamples(const QString &path);
// Where `part` occurs in `whole` at or after `from` (in samples), or -1.
qsizetype findSamples(const Samples &whole, const Samples &part, qsizetype from = 0);

// Sends SDL's sound to its disk driver, into a new file in `dir`; returns the file's path.
QString useDiskAudio(const QTemporaryDir &dir);

} // namespace TestSupport
