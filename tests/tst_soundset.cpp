// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// The twelve card sounds as built: well-formed files the game can play, all heard equally
// loud, on good speakers and on a laptop's, without clicks or shrill highs, and no two so
// alike that a player could not tell them apart. The Notes set: the same instrument, as long
// and as loud in each file, and only pitches a whole tone or more apart. The Instruments set:
// twelve instruments playing one phrase, told apart by their timbre alone.

#include "core/cards.h"
#include "core/soundfiles.h"
#include "sound/loudness.h"
#include "support/testsupport.h"
#include "tools/wav.h"

#include <QDir>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {

using TestSupport::toPcm;

constexpr int Rate = 44100;

// How far the set may stray from its level: each sound as made, and the set through a small
// speaker. A listener hears about 1 LU; more, and a player reaches for the volume knob.
constexpr double LoudnessTolerance = 1.0;
constexpr double MaxSpeakerLoss = 3.0;
constexpr double MaxSpeakerSpread = 2.0;

// Biquad sections from the usual audio-EQ recipes (bilinear transform).
class Biquad
{
public:
    static Biquad highPass(double hz, double q) { return make(hz, q, true); }
    static Biquad lowPass(double hz, double q) { return make(hz, q, false); }
    double operator()(double x)
    {
        const double y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
        m_x2 = m_x1;
        m_x1 = x;
        m_y2 = m_y1;
        m_y1 = y;
        return y;
    }

private:
    static Biquad make(double hz, double q, bool high)
    {
        const double w = 2.0 * std::numbers::pi * hz / Rate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        const double a0 = 1.0 + alpha;
        Biquad f;
        f.m_b0 = (high ? (1.0 + c) : (1.0 - c)) / 2.0 / a0;
        f.m_b1 = (high ? -(1.0 + c) : (1.0 - c)) / a0;
        f.m_b2 = f.m_b0;
        f.m_a1 = -2.0 * c / a0;
        f.m_a2 = (1.0 - alpha) / a0;
        return f;
    }
    double m_b0 = 0, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

// What a laptop or phone speaker lets through: nothing much below 300 Hz (4th-order
// Butterworth high-pass), little above 8 kHz (2nd-order Butterworth low-pass).
std::vector<double> throughSmallSpeaker(const std::vector<double> &in)
{
    Biquad highA = Biquad::highPass(300.0, 0.54119610);
    Biquad highB = Biquad::highPass(300.0, 1.30656296);
    Biquad low = Biquad::lowPass(8000.0, std::numbers::sqrt2 / 2.0);
    std::vector<double> out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i)
        out[i] = low(highB(highA(in[i])));
    return out;
}

std::vector<double> toDouble(const std::vector<qint16> &samples)
{
    std::vector<double> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        out[i] = samples[i] / 32768.0;
    return out;
}

// A sound file's bytes and its samples, as stored and as a small speaker plays them.
struct SoundFile
{
    std::string bytes;
    std::vector<qint16> samples;
    std::vector<qint16> speakerSamples;
    Loudness::Level level;
    Loudness::Level speakerLevel;
};

SoundFile readSoundFile(const QString &path)
{
    SoundFile f;
    f.bytes = Wav::readFile(path.toStdString());
    if (const auto sound = Wav::decode(f.bytes))
        f.samples = sound->samples;
    const std::vector<double> speaker = throughSmallSpeaker(toDouble(f.samples));
    f.speakerSamples = toPcm(speaker);
    f.level = Loudness::measure(f.samples, 1, Rate);
    f.speakerLevel = Loudness::measure(speaker, 1, Rate);
    return f;
}

void fft(std::vector<std::complex<double>> &a)
{
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1.0;
            for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Power spectra of Hann-windowed frames, frame after frame.
constexpr std::size_t Frame = 1024;
constexpr std::size_t Hop = 512;

std::vector<std::vector<double>> powerFrames(const std::vector<qint16> &samples)
{
    std::vector<std::vector<double>> frames;
    for (std::size_t start = 0; start < samples.size(); start += Hop) {
        std::vector<std::complex<double>> buf(Frame);
        for (std::size_t i = 0; i < Frame && start + i < samples.size(); ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / Frame);
            buf[i] = hann * samples[start + i] / 32768.0;
        }
        fft(buf);
        std::vector<double> power(Frame / 2);
        for (std::size_t k = 0; k < power.size(); ++k)
            power[k] = std::norm(buf[k]);
        frames.push_back(std::move(power));
    }
    return frames;
}

double binHz(std::size_t k)
{
    return static_cast<double>(k) * Rate / Frame;
}

// What a listener tells sounds apart by: how loud each third-octave band is in each
// 50 ms slot. Amplitudes, not powers, so quieter detail still counts; gain does not
// matter because sounds are compared by the angle between their vectors.
constexpr int Slots = 20; // 1 s
constexpr int Bands = 18; // 100 Hz .. 6.4 kHz
using Fingerprint = std::array<double, std::size_t{Slots} * Bands>;

// The power of each third-octave band in each 50 ms slot; the last slot takes the rest.
template <int SlotCount>
std::array<double, std::size_t{SlotCount} * Bands> bandPowers(const std::vector<qint16> &samples)
{
    std::array<double, std::size_t{SlotCount} * Bands> power{};
    const auto frames = powerFrames(samples);
    for (std::size_t n = 0; n < frames.size(); ++n) {
        const double centre = (static_cast<double>(n * Hop) + static_cast<double>(Frame) / 2) / Rate;
        const int slot = std::min(SlotCount - 1, static_cast<int>(centre / 0.05));
        for (std::size_t k = 1; k < frames[n].size(); ++k) {
            const int band = static_cast<int>(std::floor(3.0 * std::log2(binHz(k) / 100.0)));
            if (band >= 0 && band < Bands)
                power[std::size_t(slot) * Bands + std::size_t(band)] += frames[n][k];
        }
    }
    return power;
}

Fingerprint fingerprint(const std::vector<qint16> &samples)
{
    Fingerprint f = bandPowers<Slots>(samples);
    for (double &x : f)
        x = std::sqrt(x);
    return f;
}

double similarity(const Fingerprint &a, const Fingerprint &b)
{
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ab += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 1.0;
}

// Identical sounds score 1 whatever their gain; a sound and a copy of it moved a
// semitone or a tone in pitch still score above this, sounds of different
// character well below it.
constexpr double MaxSimilarity = 0.75;

// The Instruments set's phrase, and its fade, may run longer than the synthesised sounds.
constexpr double InstrumentMaxSeconds = 1.2;

// What tells two instruments playing the same notes apart: how loud each of their partials
// is, and how it starts and dies away. So: the level, in dB, of each third-octave band in
// each 50 ms slot, relative to the sound's loudest, with anything 50 dB below that taken as
// silence. dB rather than amplitude, as the ear hears it: the same notes put the same
// strong fundamentals in the same bands, and in amplitude those would drown the rest.
constexpr int TimbreSlots = 24; // 1.2 s
constexpr double TimbreFloorDb = -50.0;
using TimbrePrint = std::array<double, std::size_t{TimbreSlots} * Bands>;

TimbrePrint timbrePrint(const std::vector<qint16> &samples)
{
    const TimbrePrint power = bandPowers<TimbreSlots>(samples);
    const double loudest = *std::max_element(power.begin(), power.end());
    TimbrePrint print{};
    for (std::size_t i = 0; i < power.size(); ++i)
        print[i] = loudest > 0 && power[i] > 0 ? std::max(TimbreFloorDb, 10.0 * std::log10(power[i] / loudest))
                                               : TimbreFloorDb;
    return print;
}

// The mean difference in dB over the cells where either sound is heard: 0 for a sound and
// itself at any gain.
double timbreDistance(const TimbrePrint &a, const TimbrePrint &b)
{
    double sum = 0;
    int cells = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] > TimbreFloorDb || b[i] > TimbreFloorDb) {
            sum += std::abs(a[i] - b[i]);
            ++cells;
        }
    }
    return cells ? sum / cells : 0.0;
}

// The closest two instruments must differ by at least this much.
constexpr double MinTimbreDistance = 3.0;

// The centre of a sound's power spectrum, in Hz: how bright it is.
double spectralCentroid(const std::vector<qint16> &samples)
{
    double weighted = 0, total = 0;
    for (const auto &frame : powerFrames(samples))
        for (std::size_t k = 1; k < frame.size(); ++k) {
            weighted += binHz(k) * frame[k];
            total += frame[k];
        }
    return total > 0 ? weighted / total : 0.0;
}

// The pitch a file carries, in Hz: its strongest spectral peak, or the subharmonic of it
// that is itself a clear peak (a tone whose fundamental is weaker than its second harmonic).
// One long Hann-windowed transform from the start, zero-padded, with the peak's position
// interpolated from its neighbours: well within a cent for a steady tone.
double pitchOf(const std::vector<qint16> &samples)
{
    constexpr std::size_t Window = 16384;
    constexpr std::size_t Size = 4 * Window;
    std::vector<std::complex<double>> buf(Size);
    for (std::size_t i = 0; i < Window && i < samples.size(); ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / Window);
        buf[i] = hann * samples[i] / 32768.0;
    }
    fft(buf);
    std::vector<double> magnitude(Size / 2);
    for (std::size_t k = 0; k < magnitude.size(); ++k)
        magnitude[k] = std::abs(buf[k]);
    const double hzPerBin = double(Rate) / Size;
    const auto binOf = [&](double hz) { return static_cast<std::size_t>(std::lround(hz / hzPerBin)); };
    const auto peakNear = [&](std::size_t bin, std::size_t reach) {
        const auto first = magnitude.begin() + std::ptrdiff_t(bin - reach);
        return std::size_t(std::max_element(first, first + std::ptrdiff_t(2 * reach + 1)) - magnitude.begin());
    };
    std::size_t peak = peakNear(binOf(2050.0), binOf(2000.0)); // 50 Hz .. 4 kHz
    for (int divisor = 4; divisor >= 2; --divisor) {
        const std::size_t below = peakNear(peak / std::size_t(divisor), 4);
        if (magnitude[below] >= 0.2 * magnitude[peak]) {
            peak = below;
            break;
        }
    }
    const double a = std::log(magnitude[peak - 1]), b = std::log(magnitude[peak]), c = std::log(magnitude[peak + 1]);
    return (static_cast<double>(peak) + 0.5 * (a - c) / (a - 2 * b + c)) * hzPerBin;
}

// How far apart two of the Notes set's pitches must lie, less what measuring them may miss.
constexpr double MinSemitones = 2.0;
constexpr double PitchMeasureCents = 2.0;

} // namespace

class SoundSet : public QObject
{
    Q_OBJECT

private:
    QDir m_dir;
    // The Classic set, then the Notes set from index Cards::Pairs on, then the Instruments set.
    std::vector<SoundFile> m_files;

    enum Set { Classic, Notes, Instruments };
    static QString folderOf(Set set)
    {
        return set == Notes         ? QString::fromLatin1(NotesFolder)
               : set == Instruments ? QString::fromLatin1(InstrumentsFolder)
                                    : QString();
    }
    static QString rowName(Set set, int value)
    {
        const QString file = QString::fromStdString(soundFileName(value));
        return set == Classic ? file : folderOf(set) + u'/' + file;
    }
    static void addFileRows(std::initializer_list<Set> sets)
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("maxSeconds");
        for (Set set : sets)
            for (int value = 1; value <= Cards::Pairs; ++value)
                QTest::newRow(qPrintable(rowName(set, value)))
                    << set * Cards::Pairs + value - 1 << (set == Instruments ? InstrumentMaxSeconds : 0.9);
    }
    std::vector<SoundFile> setOf(Set set) const
    {
        const auto first = m_files.begin() + std::ptrdiff_t{set} * Cards::Pairs;
        return {first, first + Cards::Pairs};
    }
    std::vector<SoundFile> notes() const { return setOf(Notes); }

private slots:
    void initTestCase()
    {
        const QString dir = qEnvironmentVariable("ZELBO_SOUND_DIR");
        QVERIFY2(!dir.isEmpty(), "ZELBO_SOUND_DIR is not set");
        m_dir = QDir(dir);
        for (Set set : {Classic, Notes, Instruments})
            for (int value = 1; value <= Cards::Pairs; ++value)
                m_files.push_back(readSoundFile(m_dir.filePath(rowName(set, value))));
    }

    void canonicalWave_data() { addFileRows({Classic, Notes, Instruments}); }
    void canonicalWave()
    {
        QFETCH(int, index);
        const SoundFile &f = m_files[index];
        QVERIFY2(f.bytes.size() >= 44, "missing, unreadable or shorter than a header");
        // The 44-byte header and nothing else before the data: 16-bit mono PCM at 44.1 kHz.
        const std::size_t dataBytes = f.bytes.size() - 44;
        QCOMPARE(f.bytes.substr(0, 44), Wav::header(Wav::Encoding::Pcm, 16, 1, Rate, dataBytes));
        QCOMPARE(dataBytes % 2, 0u);
        QCOMPARE(f.samples.size(), dataBytes / 2);
    }

    void lengthLoudnessAndPeak_data() { addFileRows({Classic, Notes, Instruments}); }
    void lengthLoudnessAndPeak()
    {
        QFETCH(int, index);
        QFETCH(double, maxSeconds);
        const SoundFile &f = m_files[index];
        QVERIFY(!f.samples.empty());
        const double seconds = static_cast<double>(f.samples.size()) / Rate;
        qInfo("%.2f s, %.1f LUFS, true peak %.1f dBTP; through a small speaker %.1f LUFS", seconds, f.level.lufs,
              f.level.truePeakDb, f.speakerLevel.lufs);
        QVERIFY2(seconds >= 0.3 && seconds <= maxSeconds, qPrintable(QString("%1 s").arg(seconds)));
        QVERIFY2(std::abs(f.level.lufs - Loudness::SetLufs) <= LoudnessTolerance,
                 qPrintable(QString("%1 LUFS").arg(f.level.lufs, 0, 'f', 1)));
        QVERIFY2(f.level.truePeakDb <= Loudness::MaxTruePeakDb,
                 qPrintable(QString("true peak %1 dBTP").arg(f.level.truePeakDb, 0, 'f', 2)));
    }

    // Drums or a bass whose energy lies below 300 Hz all but vanish on a laptop.
    void keepsItsLoudnessOnASmallSpeaker_data() { addFileRows({Classic, Instruments}); }
    void keepsItsLoudnessOnASmallSpeaker()
    {
        QFETCH(int, index);
        const SoundFile &f = m_files[index];
        const double loss = f.level.lufs - f.speakerLevel.lufs;
        QVERIFY2(loss <= MaxSpeakerLoss, qPrintable(QString("loses %1 LU").arg(loss, 0, 'f', 1)));
    }

    void setMatchedOnASmallSpeaker_data()
    {
        QTest::addColumn<int>("set");
        QTest::newRow("Classic") << int(Classic);
        QTest::newRow("Instruments") << int(Instruments);
    }
    void setMatchedOnASmallSpeaker()
    {
        QFETCH(int, set);
        const auto byLoudness = [](const SoundFile &a, const SoundFile &b) {
            return a.speakerLevel.lufs < b.speakerLevel.lufs;
        };
        const auto first = m_files.begin() + std::ptrdiff_t{set} * Cards::Pairs;
        const auto [quietest, loudest] = std::minmax_element(first, first + Cards::Pairs, byLoudness);
        const double spread = loudest->speakerLevel.lufs - quietest->speakerLevel.lufs;
        QVERIFY2(spread <= MaxSpeakerSpread,
                 qPrintable(QString("%1 at %2 LUFS, %3 at %4 LUFS")
                                .arg(QString::fromStdString(soundFileName(int(quietest - first) + 1)))
                                .arg(quietest->speakerLevel.lufs, 0, 'f', 1)
                                .arg(QString::fromStdString(soundFileName(int(loudest - first) + 1)))
                                .arg(loudest->speakerLevel.lufs, 0, 'f', 1)));
    }

    // The band the other checks rely on: speech-range tones pass, a bass tone does not.
    void smallSpeakerBand_data()
    {
        QTest::addColumn<double>("hz");
        QTest::addColumn<double>("minLossDb");
        QTest::addColumn<double>("maxLossDb");
        QTest::newRow("100 Hz: gone") << 100.0 << 30.0 << 60.0;
        QTest::newRow("300 Hz: the corner") << 300.0 << 2.5 << 3.5;
        QTest::newRow("1 kHz: passes") << 1000.0 << 0.0 << 0.5;
        QTest::newRow("8 kHz: the corner") << 8000.0 << 2.5 << 3.5;
    }
    void smallSpeakerBand()
    {
        QFETCH(double, hz);
        QFETCH(double, minLossDb);
        QFETCH(double, maxLossDb);
        std::vector<double> tone(Rate);
        for (std::size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.5 * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / Rate);
        const std::vector<double> out = throughSmallSpeaker(tone);
        // Amplitude over the second half, once the filters have settled.
        double in = 0, through = 0;
        for (std::size_t i = tone.size() / 2; i < tone.size(); ++i) {
            in = std::max(in, std::abs(tone[i]));
            through = std::max(through, std::abs(out[i]));
        }
        const double loss = 20.0 * std::log10(in / through);
        QVERIFY2(loss >= minLossDb && loss <= maxLossDb, qPrintable(QString("%1 dB").arg(loss, 0, 'f', 2)));
    }

    // A sound that starts or stops away from zero clicks in the speaker.
    void quietEnds_data() { addFileRows({Classic, Notes, Instruments}); }
    void quietEnds()
    {
        QFETCH(int, index);
        const auto &s = m_files[index].samples;
        constexpr std::size_t Edge = 8;
        constexpr int NearZero = 328; // 1 % of full scale
        QVERIFY(s.size() > 2 * Edge);
        for (std::size_t i = 0; i < Edge; ++i) {
            QVERIFY2(std::abs(int(s[i])) <= NearZero, qPrintable(QString("sample %1 is %2").arg(i).arg(s[i])));
            const std::size_t j = s.size() - 1 - i;
            QVERIFY2(std::abs(int(s[j])) <= NearZero, qPrintable(QString("sample %1 is %2").arg(j).arg(s[j])));
        }
    }

    // Energy above 5 kHz is what makes a tone hiss or pierce (a raw square wave at
    // 440 Hz puts over 3 % there). A synthesised sound's matter: the Instruments set plays
    // instruments as they sound, a drum kit's cymbal and a xylophone's mallet with them.
    void noShrillHighs_data() { addFileRows({Classic, Notes}); }
    void noShrillHighs()
    {
        QFETCH(int, index);
        const auto &s = m_files[index].samples;
        QVERIFY(!s.empty());
        double total = 0, high = 0;
        for (const auto &frame : powerFrames(s)) {
            for (std::size_t k = 1; k < frame.size(); ++k) {
                total += frame[k];
                if (binHz(k) > 5000.0)
                    high += frame[k];
            }
        }
        QVERIFY(total > 0);
        QVERIFY2(high / total < 0.02,
                 qPrintable(QString("%1 % of the energy above 5 kHz").arg(100 * high / total, 0, 'f', 2)));
    }

    void unlikeEveryOther_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("smallSpeaker");
        for (bool smallSpeaker : {false, true})
            for (int value = 1; value <= Cards::Pairs; ++value)
                QTest::newRow(qPrintable(QString("%1%2").arg(QString::fromStdString(soundFileName(value)),
                                                             smallSpeaker ? " small speaker" : "")))
                    << value - 1 << smallSpeaker;
    }
    void unlikeEveryOther()
    {
        QFETCH(int, index);
        QFETCH(bool, smallSpeaker);
        for (const SoundFile &f : m_files)
            QVERIFY2(!f.samples.empty(), "a sound file is missing or empty");
        const auto samplesOf = [&](int i) -> const std::vector<qint16> & {
            return smallSpeaker ? m_files[i].speakerSamples : m_files[i].samples;
        };
        const Fingerprint mine = fingerprint(samplesOf(index));
        double closest = -1;
        int closestIndex = -1;
        for (int other = 0; other < Cards::Pairs; ++other) {
            if (other == index)
                continue;
            const double sim = similarity(mine, fingerprint(samplesOf(other)));
            if (sim > closest) {
                closest = sim;
                closestIndex = other;
            }
        }
        const QString nearest = QString("closest is %1 at %2")
                                    .arg(QString::fromStdString(soundFileName(closestIndex + 1)))
                                    .arg(closest, 0, 'f', 3);
        qInfo("%s", qPrintable(nearest));
        QVERIFY2(closest < MaxSimilarity, qPrintable(nearest));
    }

    void instrumentsToldApartByTimbre_data()
    {
        QTest::addColumn<int>("index");
        for (int value = 1; value <= Cards::Pairs; ++value)
            QTest::newRow(qPrintable(rowName(Instruments, value))) << value - 1;
    }
    void instrumentsToldApartByTimbre()
    {
        QFETCH(int, index);
        const std::vector<SoundFile> set = setOf(Instruments);
        for (const SoundFile &f : set)
            QVERIFY2(!f.samples.empty(), "a sound file is missing or empty");
        const TimbrePrint mine = timbrePrint(set[std::size_t(index)].samples);
        double closest = 1e9;
        int closestIndex = -1;
        for (int other = 0; other < Cards::Pairs; ++other) {
            if (other == index)
                continue;
            const double d = timbreDistance(mine, timbrePrint(set[std::size_t(other)].samples));
            if (d < closest) {
                closest = d;
                closestIndex = other;
            }
        }
        const QString nearest = QStringLiteral("centroid %1 Hz; closest is %2 at %3 dB")
                                    .arg(spectralCentroid(set[std::size_t(index)].samples), 0, 'f', 0)
                                    .arg(QString::fromStdString(soundFileName(closestIndex + 1)))
                                    .arg(closest, 0, 'f', 1);
        qInfo("%s", qPrintable(nearest));
        QVERIFY2(closest >= MinTimbreDistance, qPrintable(nearest));
    }

    // The measure above: a sound is its own twin at any gain, and a tone is far from the
    // same tone with its overtones or with another envelope.
    void timbreMeasure_data()
    {
        QTest::addColumn<double>("overtones"); // the second and third harmonics' weight
        QTest::addColumn<double>("decay");     // seconds
        QTest::addColumn<double>("gain");
        QTest::addColumn<bool>("alike");
        QTest::newRow("the same, 12 dB quieter") << 0.0 << 0.3 << 0.25 << true;
        QTest::newRow("with overtones") << 0.5 << 0.3 << 1.0 << false;
        QTest::newRow("dying faster") << 0.0 << 0.05 << 1.0 << false;
    }
    void timbreMeasure()
    {
        QFETCH(double, overtones);
        QFETCH(double, decay);
        QFETCH(double, gain);
        QFETCH(bool, alike);
        const auto tone = [](double weight, double seconds, double level) {
            std::vector<double> t(std::size_t(InstrumentMaxSeconds * Rate));
            for (std::size_t i = 0; i < t.size(); ++i) {
                const double s = static_cast<double>(i) / Rate;
                const double phase = 2 * std::numbers::pi * 659.26 * s;
                t[i] = level * 0.2 * std::exp(-s / seconds)
                       * (std::sin(phase) + weight * (std::sin(2 * phase) + std::sin(3 * phase)));
            }
            return toPcm(t);
        };
        const double d = timbreDistance(timbrePrint(tone(0.0, 0.3, 1.0)), timbrePrint(tone(overtones, decay, gain)));
        QVERIFY2(alike ? d < 0.5 : d >= MinTimbreDistance, qPrintable(QStringLiteral("%1 dB").arg(d, 0, 'f', 2)));
    }

    // Only pitch may tell two notes apart: a longer one would give itself away.
    void notesAllAsLong()
    {
        const std::vector<SoundFile> set = notes();
        for (const SoundFile &f : set) {
            QVERIFY(!f.samples.empty());
            QCOMPARE(f.samples.size(), set.front().samples.size());
        }
    }

    void notesPitchesAWholeToneApart()
    {
        const std::vector<SoundFile> set = notes();
        std::vector<double> pitches;
        for (std::size_t i = 0; i < set.size(); ++i) {
            QVERIFY(!set[i].samples.empty());
            pitches.push_back(pitchOf(set[i].samples));
            qInfo("%s: %.2f Hz", soundFileName(int(i) + 1).c_str(), pitches.back());
        }
        for (std::size_t i = 0; i < pitches.size(); ++i) {
            for (std::size_t j = i + 1; j < pitches.size(); ++j) {
                const double apart = std::abs(12.0 * std::log2(pitches[i] / pitches[j]));
                QVERIFY2(apart >= MinSemitones - PitchMeasureCents / 100.0,
                         qPrintable(QStringLiteral("%1 and %2 are %3 semitones apart")
                                        .arg(QString::fromStdString(soundFileName(int(i) + 1)),
                                             QString::fromStdString(soundFileName(int(j) + 1)))
                                        .arg(apart, 0, 'f', 3)));
            }
        }
    }

    // The measure the check above relies on: a known tone, and one whose second harmonic
    // is stronger than its fundamental, come out at their pitch.
    void pitchMeasure_data()
    {
        QTest::addColumn<double>("hz");
        QTest::addColumn<double>("secondHarmonic");
        QTest::newRow("A4, pure") << 440.0 << 0.0;
        QTest::newRow("C4, strong second harmonic") << 261.63 << 1.5;
        QTest::newRow("D6, pure") << 1174.66 << 0.0;
    }
    void pitchMeasure()
    {
        QFETCH(double, hz);
        QFETCH(double, secondHarmonic);
        std::vector<double> tone(std::size_t(0.7 * Rate));
        for (std::size_t i = 0; i < tone.size(); ++i) {
            const double t = static_cast<double>(i) / Rate;
            tone[i] = 0.2 * std::exp(-t / 0.3)
                      * (std::sin(2 * std::numbers::pi * hz * t)
                         + secondHarmonic * std::sin(4 * std::numbers::pi * hz * t));
        }
        const double cents = 1200.0 * std::log2(pitchOf(toPcm(tone)) / hz);
        QVERIFY2(std::abs(cents) < PitchMeasureCents / 2, qPrintable(QStringLiteral("%1 cents off").arg(cents)));
    }
};

QTEST_GUILESS_MAIN(SoundSet)
#include "tst_soundset.moc"
