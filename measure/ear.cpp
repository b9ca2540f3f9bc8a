// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "measure/ear.h"

#include "core/placement.h"
#include "core/soundfiles.h"
#include "measure/files.h"
#include "sound/loudness.h"
#include "sound/panlaw.h"
#include "sound/cardsoundplayer.h"
#include "sound/deviceformat.h"
#include "sound/sdllibrary.h"
#include "sound/soundbank.h"
#include "tools/wav.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>
#include <set>

namespace measure {

namespace {

constexpr int Rate = DeviceFormat::Rate;

QString soundFile(const QString &folder, int n)
{
    return QDir(folder).filePath(QString::fromStdString(soundFileName(n)));
}

} // namespace

Samples deviceSamples(const QString &path)
{
    const auto sound = Wav::decode(readFile(path).toStdString());
    if (!sound || sound->rate != Rate || (sound->channels != 1 && sound->channels != 2))
        return {};
    if (sound->channels == 2)
        return sound->samples;
    Samples out;
    out.reserve(2 * sound->samples.size());
    for (qint16 s : sound->samples)
        out.insert(out.end(), {s, s});
    return out;
}

QByteArray wavFile(const std::vector<qint16> &mono)
{
    return QByteArray::fromStdString(Wav::encode(mono, 1, Rate));
}

bool writeShortSounds(const QString &folder)
{
    for (int n = 1; n <= 12; ++n) {
        const double seconds = 0.08 + 0.01 * n;
        const double frequency = 330.0 * std::pow(2.0, n / 12.0);
        const int frames = int(seconds * Rate);
        std::vector<double> tone(static_cast<std::size_t>(frames));
        for (std::size_t i = 0; i < tone.size(); ++i) {
            const double t = double(i) / Rate;
            const double edge = std::min(t, seconds - t);
            const double envelope = std::min(1.0, edge / 0.005);
            tone[i] = envelope * std::sin(2 * std::numbers::pi * frequency * t);
        }
        // At the card sounds' loudness, so the game plays them as they are and the ear knows them.
        const double gain = std::pow(10.0, (Loudness::SetLufs - Loudness::measure(tone, 1, Rate).lufs) / 20.0);
        std::vector<qint16> mono(tone.size());
        for (std::size_t i = 0; i < tone.size(); ++i)
            mono[i] = qint16(std::lround(32767 * gain * tone[i]));
        if (!writeFile(soundFile(folder, n), wavFile(mono)))
            return false;
    }
    return true;
}

std::map<int, Samples> soundsIn(const QString &folder, bool withAlert)
{
    std::map<int, Samples> sounds;
    // Prepared as the game prepares them, where SDL is there: a placed channel's gain would
    // carry the rounding of SDL's conversion past what the ear lets through.
    const Sdl *sdl = Sdl::get();
    SoundBank bank({folder.toStdString()});
    if (sdl)
        bank.start(*sdl);
    for (int n = 1; n <= 12; ++n) {
        Samples s = deviceSamples(soundFile(folder, n));
        if (s.empty())
            continue;
        if (sdl)
            sounds[n] = *bank.soundFor(n).sound;
        else
            sounds[n] = std::move(s);
    }
    if (withAlert) {
        const std::vector<std::int16_t> alert = CardSoundPlayer::alertSamples();
        sounds[0] = Samples(alert.begin(), alert.end());
    }
    return sounds;
}

// --- Ear ---------------------------------------------------------------------------------

namespace {

constexpr int Loud = 64;     // a frame this loud is surely sound, not conversion noise
constexpr int Tolerance = 1; // SDL's format conversion may round a sample by one step

bool loud(const Samples &s, std::size_t frame)
{
    return std::abs(int(s[2 * frame])) > Loud || std::abs(int(s[2 * frame + 1])) > Loud;
}

struct Shape
{
    std::size_t firstLoud = 0; // frames
    std::size_t end = 0;       // one past the last loud frame
};

Shape shapeOf(const Samples &s)
{
    Shape shape;
    const std::size_t frames = s.size() / 2;
    while (shape.firstLoud < frames && !loud(s, shape.firstLoud))
        ++shape.firstLoud;
    shape.end = frames;
    while (shape.end > shape.firstLoud && !loud(s, shape.end - 1))
        --shape.end;
    return shape;
}

bool silentFrame(const Samples &s, qint64 frame)
{
    return std::abs(int(s[2 * frame])) <= Tolerance && std::abs(int(s[2 * frame + 1])) <= Tolerance;
}

enum class Resume { Found, NeedMore, None };

// After the recording's frame `at` failed to match the sound's frame `i`: whether the sound
// goes on within `limit` frames of a dropout, where the server slipped `gap` frames of silence
// in and/or lost `lost` of the sound's frames (played silence in their place, or nothing).
Resume resumeAfterDropout(const Samples &buf, qint64 frames, const Samples &ref, qint64 refEnd, qint64 at, qint64 i,
                          qint64 limit, qint64 &gap, qint64 &lost)
{
    constexpr qint64 Check = 16; // frames that must match again
    // The loss ran past the sound's last loud frame: nothing of it is left to come back,
    // and what follows is quiet (its soft tail, or silence).
    const auto lostToTheEnd = [&] {
        if (refEnd - i > limit || at + Check > frames)
            return false;
        for (qint64 k = 0; k < Check; ++k)
            if (loud(buf, std::size_t(at + k)))
                return false;
        gap = 0;
        lost = refEnd - i;
        return true;
    };
    gap = 0;
    while (at + gap < frames && silentFrame(buf, at + gap) && gap <= limit)
        ++gap;
    if (gap > limit)
        return lostToTheEnd() ? Resume::Found : Resume::None;
    if (at + gap + Check > frames)
        return Resume::NeedMore;
    for (lost = 0; lost <= limit && i + lost < refEnd; ++lost) {
        if (gap == 0 && lost == 0)
            continue;
        const qint64 n = std::min(Check, refEnd - (i + lost));
        bool same = true;
        for (qint64 k = 0; k < n && same; ++k)
            for (int c = 0; c < 2; ++c)
                same = same
                       && std::abs(int(buf[2 * (at + gap + k) + c]) - int(ref[2 * (i + lost + k) + c])) <= Tolerance;
        if (same)
            return Resume::Found;
    }
    return lostToTheEnd() ? Resume::Found : Resume::None;
}

// After the recording's frame `at` failed to match the sound's frame `i`: whether one
// channel alone went silent there for at most `limit` frames, the other playing on in step
// (the graph carries each channel on a port of its own and can lose a cycle of one), and
// both match again after `length` frames.
Resume resumeAfterChannelDropout(const Samples &buf, qint64 frames, const Samples &ref, qint64 refEnd, qint64 at,
                                 qint64 i, qint64 limit, qint64 &length)
{
    constexpr qint64 Check = 16; // frames that must match again
    auto close = [](int a, int b) { return std::abs(a - b) <= Tolerance; };
    auto matches = [&](qint64 k) {
        return close(buf[2 * (at + k)], ref[2 * (i + k)]) && close(buf[2 * (at + k) + 1], ref[2 * (i + k) + 1]);
    };
    for (length = 0; length <= limit && i + length < refEnd; ++length) {
        if (at + length + Check > frames)
            return Resume::NeedMore;
        const qint64 n = std::min(Check, refEnd - (i + length));
        bool again = length > 0;
        for (qint64 k = length; k < length + n && again; ++k)
            again = matches(k);
        if (again)
            return Resume::Found;
        // One channel as the sound has it, the other silent.
        const qint64 f = at + length;
        const qint64 g = i + length;
        const bool leftLost = close(buf[2 * f], 0) && close(buf[2 * f + 1], ref[2 * g + 1]);
        const bool rightLost = close(buf[2 * f + 1], 0) && close(buf[2 * f], ref[2 * g]);
        if (!leftLost && !rightLost)
            return Resume::None;
    }
    return Resume::None;
}

} // namespace

Ear::Ear(QString outputFile, const std::map<int, Samples> &known)
    : m_path(std::move(outputFile))
{
    std::set<double> places;
    for (const Board &board : Boards::All)
        for (int column = 0; column < board.columns; ++column)
            places.insert(SoundPlace::ofColumn(column, board.columns));
    places.erase(SoundPlace::Centre);
    for (const auto &[key, sound] : known) {
        const double peak = Loudness::measure(sound, 2, Rate).truePeakDb;
        std::vector<Placed> placed;
        for (const double place : places) {
            Samples samples(sound.size());
            PanLaw::copyPlaced(sound.data(), samples.data(), sound.size(), PanLaw::gainsFor(place, peak));
            placed.push_back({key, place, std::move(samples)});
        }
        m_known.push_back({key, SoundPlace::Centre, sound});
        m_known.insert(m_known.end(), std::make_move_iterator(placed.begin()), std::make_move_iterator(placed.end()));
    }
}

qint64 Ear::outputSize() const
{
    return QFileInfo(m_path).size();
}

void Ear::skipToEnd()
{
    m_position = outputSize() & ~qint64(3);
}

qint64 Ear::soundBegins(int timeoutMs) const
{
    QElapsedTimer timer;
    timer.start();
    qint64 scanned = m_position;
    for (;;) {
        QFile file(m_path);
        if (file.open(QIODevice::ReadOnly) && file.seek(scanned)) {
            const QByteArray bytes = file.read((file.size() - scanned) & ~qint64(3));
            Samples buf(std::size_t(bytes.size()) / 2);
            if (!buf.empty())
                std::memcpy(buf.data(), bytes.constData(), buf.size() * 2);
            for (std::size_t frame = 0; frame < buf.size() / 2; ++frame)
                if (loud(buf, frame))
                    return scanned + qint64(frame) * 4;
            scanned += bytes.size();
        }
        if (timer.elapsed() > timeoutMs)
            return -1;
        QThread::msleep(2);
    }
}

int Ear::next(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    Samples buf; // from m_position on
    std::vector<Shape> shapes;
    for (const Placed &known : m_known)
        shapes.push_back(shapeOf(known.samples));

    m_brokeAt = -1;
    m_closest = -1;
    m_closestFrames = 0;
    for (;;) {
        QFile file(m_path);
        if (file.open(QIODevice::ReadOnly)) {
            const qint64 size = file.size() & ~qint64(3);
            if (size < m_position) { // the device was opened again: the file starts over
                m_position = 0;
                buf.clear();
            }
            const qint64 have = m_position + qint64(buf.size()) * 2;
            if (size > have && file.seek(have)) {
                const QByteArray bytes = file.read(size - have);
                const std::size_t old = buf.size();
                buf.resize(old + std::size_t(bytes.size()) / 2);
                if (buf.size() > old)
                    std::memcpy(buf.data() + old, bytes.constData(), (buf.size() - old) * 2);
            }
        }
        const std::size_t frames = buf.size() / 2;
        std::size_t first = 0;
        while (first < frames && !loud(buf, first))
            ++first;
        if (first == frames) {
            // Only silence so far: forget it, keeping a little for the sound's soft start.
            const std::size_t keep = std::min<std::size_t>(frames, 4096);
            m_position += qint64(frames - keep) * 4;
            buf.erase(buf.begin(), buf.end() - qsizetype(keep) * 2);
        } else {
            bool pending = false;
            qint64 longest = -1; // frames of the closest sound matched, and where it parted in buf
            qint64 partedAt = -1;
            int closest = -1;
            qint64 closestStart = 0;
            QStringList misses;
            for (std::size_t k = 0; k < m_known.size(); ++k) {
                const int key = m_known[k].key;
                const Samples &ref = m_known[k].samples;
                const Shape &shape = shapes[k];
                for (int shift : {0, -1, 1, -2, 2}) {
                    const qint64 start = qint64(first) - qint64(shape.firstLoud) + shift;
                    const qint64 from = std::max<qint64>(0, -start); // ref frames before buf are dropped silence
                    qint64 i = from;
                    qint64 skipped = 0; // the recording runs this far ahead of (or behind) the sound, by dropouts
                    std::vector<qint64> dropouts; // where each began in the recording, bytes
                    std::size_t dropoutFrames = 0;
                    bool mismatch = false;
                    bool short_ = false;
                    for (; i < qint64(shape.end) && start + skipped + i < qint64(frames); ++i) {
                        const qint64 at = start + skipped + i;
                        for (int c = 0; c < 2; ++c) {
                            if (std::abs(int(buf[2 * at + c]) - int(ref[2 * i + c])) > Tolerance) {
                                mismatch = true;
                                break;
                            }
                        }
                        if (mismatch && m_maxDropoutFrames > 0) {
                            qint64 gap = 0;
                            qint64 lost = 0;
                            const Resume resume = resumeAfterDropout(buf, qint64(frames), ref, qint64(shape.end), at, i,
                                                                     qint64(m_maxDropoutFrames), gap, lost);
                            qint64 length = 0;
                            Resume oneChannel = Resume::None;
                            if (resume == Resume::None)
                                oneChannel = resumeAfterChannelDropout(buf, qint64(frames), ref, qint64(shape.end), at,
                                                                       i, qint64(m_maxDropoutFrames), length);
                            if (resume == Resume::NeedMore || oneChannel == Resume::NeedMore) {
                                short_ = true; // the rest is still to come
                                mismatch = false;
                                break;
                            }
                            if (resume == Resume::Found) {
                                // The recording's frame at + gap is the sound's frame i + lost.
                                skipped += gap - lost;
                                i += lost - 1; // the loop steps on to it
                                dropoutFrames += std::size_t(std::max(gap, lost));
                                dropouts.push_back(m_position + at * 4);
                                mismatch = false;
                                continue;
                            }
                            if (oneChannel == Resume::Found) {
                                i += length - 1;
                                dropoutFrames += std::size_t(length);
                                dropouts.push_back(m_position + at * 4);
                                mismatch = false;
                                continue;
                            }
                        }
                        if (mismatch)
                            break;
                    }
                    if (mismatch) {
                        if (i - from > longest) {
                            longest = i - from;
                            partedAt = start + skipped + i;
                            closest = key;
                            closestStart = m_position + start * 4;
                        }
                        continue;
                    }
                    if (short_ || i < qint64(shape.end)) {
                        pending = true;
                        continue;
                    }
                    m_start = m_position + start * 4;
                    m_position += (start + skipped + qint64(shape.end)) * 4;
                    m_dropouts.insert(m_dropouts.end(), dropouts.begin(), dropouts.end());
                    m_dropoutFrames += dropoutFrames;
                    m_place = m_known[k].place;
                    return key;
                }
                if (m_known[k].place == SoundPlace::Centre)
                    misses << QString::number(key);
            }
            if (!pending) {
                m_brokeAt = partedAt >= 0 ? m_position + partedAt * 4 : -1;
                m_closest = closest;
                m_closestFrames = std::max<qint64>(longest, 0);
                if (closest >= 0)
                    m_start = closestStart;
                m_error = QStringLiteral("a sound at byte %1 matches none of %2")
                              .arg(m_position + qint64(first) * 4)
                              .arg(misses.join(u','));
                if (m_brokeAt >= 0)
                    m_error += QStringLiteral(" (it parted from the closest at byte %1)").arg(m_brokeAt);
                m_position += qint64(frames) * 4;
                return UnknownSound;
            }
        }
        if (timer.elapsed() > timeoutMs) {
            m_error = first < frames ? QStringLiteral("a sound began but did not end in %1 ms").arg(timeoutMs)
                                     : QStringLiteral("no sound in %1 ms").arg(timeoutMs);
            return first < frames ? UnknownSound : NothingPlayed;
        }
        QThread::msleep(5);
    }
}

} // namespace measure
