// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "testsupport.h"

#include "sound/deviceformat.h"
#include "sound/loudness.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <numbers>

namespace TestSupport {

// Walks the whole tree and writes one line per entry, so two snapshots of an untouched folder
// compare equal as plain lists.
QStringList snapshot(const QString &root)
{
    QStringList out;
    // Without Hidden and System the iterator would pass over dot files and FIFOs, and a write to
    // one would go unnoticed.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const char *kind = info.isDir() ? "folder" : info.isFile() ? "file" : "other";
        // A folder gets the size -1, so only its name, kind and time of change count.
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(QDir(root).relativeFilePath(info.filePath()), QLatin1String(kind))
                   .arg(info.isDir() ? -1 : info.size())
                   .arg(info.lastModified().toMSecsSinceEpoch());
    }
    // The iterator promises no order, so unsorted lists could differ with nothing changed.
    out.sort();
    return out;
}

QByteArray tableBytes(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines)
        out += line.toUtf8() + "\r\n";
    return out;
}

QStringList defaultRecordLines()
{
    return {"39 Segundos - Tobel",  "45 Segundos - Runo",   "50 Segundos - Quisba", "60 Segundos - Fermo",
            "65 Segundos - Ibaro",  "70 Segundos - LaBuma", "75 Segundos - Kimpo",  "80 Segundos - Sulfo",
            "90 Segundos - Odrano", "95 Segundos - Nuval"};
}

QStringList seededRecordLines()
{
    return {" 5 Segundos - Ana",  " 8 Segundos - Bea",  "11 Segundos - Cai",  "14 Segundos - Dot",
            "17 Segundos - Eli",  "300 Segundos - Fay", "310 Segundos - Gus", "320 Segundos - Hal",
            "330 Segundos - Ivo", "340 Segundos - Jo"};
}

Samples toPcm(const std::vector<double> &samples, double gainDb)
{
    // 20 dB gives a factor of 10, and -20 dB gives 0.1.
    const double gain = std::pow(10.0, gainDb / 20.0);
    Samples out(samples.size());
    // An input of 1.0 becomes 32768 and is clamped to 32767, while -1.0 fits as -32768.
    for (std::size_t i = 0; i < samples.size(); ++i)
        out[i] = qint16(std::clamp(std::lround(samples[i] * gain * 32768.0), -32768L, 32767L));
    return out;
}

Samples markedSamples(int mark, int frames)
{
    std::vector<double> tone;
    for (int i = 0; i < frames; ++i) {
        // Mark 1 is 190 Hz, mark 2 is 230 Hz. The 0.3 phase keeps the first frame from being zero.
        const double v = std::sin(2 * std::numbers::pi * (150.0 + 40.0 * mark) * i / DeviceFormat::Rate + 0.3);
        tone.push_back(v);
        tone.push_back(-v);
    }
    return toPcm(tone, DeviceFormat::Lufs - Loudness::measure(tone, DeviceFormat::Channels, DeviceFormat::Rate).lufs);
}

Samples readRawSamples(const QString &path)
{
    const QByteArray bytes = readFile(path);
    // A last odd byte is dropped, and an unreadable file gives no samples.
    Samples out(std::size_t(bytes.size()) / 2);
    std::memcpy(out.data(), bytes.constData(), out.size() * 2);
    return out;
}

qsizetype findSamples(const Samples &whole, const Samples &part, qsizetype from)
{
    // An iterator moved outside the vector would be undefined behaviour. Starting exactly at the
    // end is allowed and finds nothing.
    if (from < 0 || from > qsizetype(whole.size()))
        return -1;
    const auto at = std::search(whole.begin() + from, whole.end(), part.begin(), part.end());
    return at == whole.end() ? -1 : at - whole.begin();
}

QString useDiskAudio(const QTemporaryDir &dir)
{
    // The counter gives each call a new file, from out-1.raw on, so recordings never mix.
    static std::atomic<int> outputs{0};
    QString output = dir.filePath(QStringLiteral("out-%1.raw").arg(++outputs));
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(output));
    return output;
}

} // namespace TestSupport
