// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once
// Hearing the game: the card sounds as the device plays them, and the device's output (SDL's
// disk audio driver's file, or a sound server's recording) read as it grows.

#include <QString>

#include <cstddef>
#include <map>
#include <vector>

namespace measure {

using Samples = std::vector<qint16>; // interleaved 16-bit stereo, 44100 Hz

// A RIFF WAVE of 16-bit PCM at 44100 Hz in the device format (mono duplicated into both
// channels); empty if the file is not one.
Samples deviceSamples(const QString &path);
QByteArray wavFile(const std::vector<qint16> &mono);
// Twelve short, distinct tones as 01.dat .. 12.dat: quick games where the sounds are not
// what is tested.
bool writeShortSounds(const QString &folder);
// The twelve card sounds in a folder, by file number; 0 holds the alert when asked for.
std::map<int, Samples> soundsIn(const QString &folder, bool withAlert = false);

// Reads the disk audio driver's output as it grows and names each whole sound in it.
class Ear
{
public:
    static constexpr int NothingPlayed = -1;
    static constexpr int UnknownSound = -2;

    // Each known sound is also known placed in every column of every board (the game's pan
    // law applied to it), so a sound is named wherever it is heard.
    Ear(QString outputFile, const std::map<int, Samples> &known);

    // Forgets everything written so far, or before `byte`.
    void skipToEnd();
    void skipTo(qint64 byte) { m_position = byte & ~qint64(3); }
    // From now on a run of silence of at most `maxMs` inside a sound, which the sound does
    // not have, is a dropout: it is skipped and counted, and the sound still matches when
    // every one of its samples follows in order. So is one channel alone silent that long
    // while the other plays on in step. A sound cut short, or another sound over it, still
    // matches none.
    void allowDropouts(int maxMs) { m_maxDropoutFrames = std::size_t(maxMs) * 44100 / 1000; }
    // Dropouts skipped so far (where each began in the output, in bytes), and their frames
    // in all.
    const std::vector<qint64> &dropouts() const { return m_dropouts; }
    std::size_t dropoutFrames() const { return m_dropoutFrames; }
    // The next sound to play out in full: its key, NothingPlayed or UnknownSound.
    int next(int timeoutMs = 5000);
    // Waits until the next sound begins, past the last one named: where its first frame
    // louder than silence lies in the output, in bytes; -1 if none came. Names nothing.
    qint64 soundBegins(int timeoutMs = 5000) const;
    // Bytes in the output file now.
    qint64 outputSize() const;
    // Where the last sound named ended in the output, in bytes.
    qint64 position() const { return m_position; }
    // Where the last sound named began in the output (its file's first frame), in bytes;
    // after UnknownSound, where the closest one began.
    qint64 start() const { return m_start; }
    // The sound that the last one to match none followed longest, and for how many frames;
    // -1 and 0 when none did.
    int closest() const { return m_closest; }
    qint64 closestFrames() const { return m_closestFrames; }
    // Where the last sound named was placed, -1 (left) to 1 (right); 0 when centred.
    double place() const { return m_place; }
    // Where the last sound that matched none parted from the one it followed longest, in
    // bytes; -1 if none had been heard for that, or it had not yet ended.
    qint64 brokeAt() const { return m_brokeAt; }
    const QString &lastError() const { return m_error; }

private:
    struct Placed
    {
        int key = 0;
        double place = 0.0;
        Samples samples;
    };

    QString m_path;
    std::vector<Placed> m_known; // each sound centred first, then in every other place
    qint64 m_position = 0;       // in the file, bytes
    qint64 m_start = 0;
    double m_place = 0.0;
    qint64 m_brokeAt = -1;
    int m_closest = -1;
    qint64 m_closestFrames = 0;
    QString m_error;
    std::size_t m_maxDropoutFrames = 0;
    std::vector<qint64> m_dropouts;
    std::size_t m_dropoutFrames = 0;
};

} // namespace measure
