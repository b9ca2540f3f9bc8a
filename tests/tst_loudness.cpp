// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// The loudness meter against answers the standards give for their own test signals, not
// against figures it produced itself: ITU-R BS.1770 (a 997 Hz sine at 0 dB FS in one
// channel reads -3.01 LKFS) and EBU Tech 3341 (a 1 kHz sine at -23 dBFS in both channels
// of a stereo signal reads -23.0 LUFS).

#include "sound/loudness.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

// Long enough that the gating blocks are full and the start counts for little.
constexpr double Seconds = 10.0;

enum class Where { Mono, LeftOfStereo, BothOfStereo };

// A sine of `dbfs` peak level, interleaved, full scale at 1.0.
std::vector<double> sine(Where where, double hz, double dbfs, int rate)
{
    const double amplitude = std::pow(10.0, dbfs / 20.0);
    const int channels = where == Where::Mono ? 1 : 2;
    const auto frames = std::size_t(Seconds * rate);
    std::vector<double> out(frames * std::size_t(channels), 0.0);
    for (std::size_t i = 0; i < frames; ++i) {
        const double v = amplitude * std::sin(2 * std::numbers::pi * hz * double(i) / rate);
        out[i * std::size_t(channels)] = v;
        if (where == Where::BothOfStereo)
            out[i * std::size_t(channels) + 1] = v;
    }
    return out;
}

std::vector<std::int16_t> toPcm(const std::vector<double> &samples)
{
    std::vector<std::int16_t> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        out[i] = std::int16_t(std::clamp(std::lround(samples[i] * 32768.0), -32768L, 32767L));
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Where)

class TestLoudness : public QObject
{
    Q_OBJECT

private slots:
    void knownAnswers_data()
    {
        QTest::addColumn<Where>("where");
        QTest::addColumn<double>("hz");
        QTest::addColumn<double>("dbfs");
        QTest::addColumn<int>("rate");
        QTest::addColumn<bool>("pcm"); // 16-bit samples rather than doubles
        QTest::addColumn<double>("lufs");
        QTest::newRow("997 Hz, 0 dB FS, one channel") << Where::Mono << 997.0 << 0.0 << 48000 << false << -3.01;
        QTest::newRow("997 Hz, 0 dB FS, one channel, 16-bit at 44.1 kHz")
            << Where::Mono << 997.0 << 0.0 << 44100 << true << -3.01;
        QTest::newRow("997 Hz, -20 dB FS, one channel, 44.1 kHz")
            << Where::Mono << 997.0 << -20.0 << 44100 << false << -23.01;
        QTest::newRow("997 Hz, 0 dB FS, left of stereo")
            << Where::LeftOfStereo << 997.0 << 0.0 << 48000 << false << -3.01;
        QTest::newRow("1 kHz, -23 dBFS, both of stereo")
            << Where::BothOfStereo << 1000.0 << -23.0 << 48000 << false << -23.0;
        QTest::newRow("1 kHz, -23 dBFS, both of stereo, 16-bit at 44.1 kHz")
            << Where::BothOfStereo << 1000.0 << -23.0 << 44100 << true << -23.0;
    }

    void knownAnswers()
    {
        QFETCH(Where, where);
        QFETCH(double, hz);
        QFETCH(double, dbfs);
        QFETCH(int, rate);
        QFETCH(bool, pcm);
        QFETCH(double, lufs);
        const std::vector<double> signal = sine(where, hz, dbfs, rate);
        const int channels = where == Where::Mono ? 1 : 2;
        const Loudness::Level level = pcm ? Loudness::measure(toPcm(signal), channels, rate)
                                          : Loudness::measure(signal, channels, rate);
        QVERIFY2(std::abs(level.lufs - lufs) <= 0.1,
                 qPrintable(QStringLiteral("%1 LUFS, not %2").arg(level.lufs, 0, 'f', 3).arg(lufs)));
        // A sine's waveform peaks at its amplitude, between samples too.
        QVERIFY2(std::abs(level.truePeakDb - dbfs) <= 0.1,
                 qPrintable(QStringLiteral("true peak %1 dB, not %2").arg(level.truePeakDb, 0, 'f', 3).arg(dbfs)));
    }
};

QTEST_GUILESS_MAIN(TestLoudness)
#include "tst_loudness.moc"
