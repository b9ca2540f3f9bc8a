// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// A player's sound file as its card loads it (SoundBank::load, which the file checker runs
// too): decoded by libsndfile, held to SoundFileLimits, converted to the device format by
// SDL. The files are the ones players have, written by sox (and by libsndfile, for Opus, which
// sox does not write), and the ones a careless or hostile tool writes, by hand.
#include "core/soundfilechecker.h"
#include "sound/deviceformat.h"
#include "sound/sdllibrary.h"
#include "sound/soundbank.h"
#include "support/missingpart.h"
#include "support/testsupport.h"
#include "tools/wav.h"

#include <QDataStream>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sndfile.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <numbers>
#include <unistd.h>

// Every allocation of this program passes here: the largest is noted, and one larger than a
// limit can be made to fail, as it does when memory runs out.
namespace {
std::atomic<std::size_t> largestAllocation{0};
std::atomic<std::size_t> failAllocationsOver{0}; // 0: none fails
} // namespace

void *operator new(std::size_t size)
{
    const std::size_t limit = failAllocationsOver.load(std::memory_order_relaxed);
    if (limit != 0 && size > limit)
        throw std::bad_alloc();
    std::size_t seen = largestAllocation.load(std::memory_order_relaxed);
    while (size > seen && !largestAllocation.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using Fault = SoundFileCheck::Fault;
using TestSupport::Samples;
using enum Wav::Encoding;
constexpr int Rate = DeviceFormat::Rate;
constexpr int Channels = DeviceFormat::Channels;
constexpr int CardFrames = SoundFileLimits::MaxSeconds * Rate;

// A tone of `seconds` in 16-bit PCM, a pitch of its own per channel.
QByteArray toneWave(int rate, int channels, double seconds)
{
    const auto frames = qsizetype(std::llround(seconds * rate));
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    for (qsizetype i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out << qint16(std::lround(12000 * std::sin(2 * std::numbers::pi * (300.0 + 50 * c) * double(i) / rate)));
    return QByteArray::fromStdString(Wav::header(Pcm, 16, channels, rate, std::size_t(data.size()))) + data;
}

// One channel of 32-bit float samples, as given.
QByteArray floatWave(const std::vector<float> &samples)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    for (float x : samples)
        out << x;
    return QByteArray::fromStdString(Wav::header(Float, 32, 1, Rate, std::size_t(data.size()))) + data;
}

} // namespace

Q_DECLARE_METATYPE(SoundFileCheck::Fault)

class TestSoundFileDecoder : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_files = 0;

    QString newPath(const QString &suffix)
    {
        return m_dir.filePath(QStringLiteral("f%1.%2").arg(++m_files).arg(suffix));
    }

    // A sine written by sox in the format its suffix names; null when sox cannot write it.
    QByteArray sox(const QString &suffix, int rate, int channels, double seconds)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty())
            return {};
        const QString path = newPath(suffix);
        QProcess run;
        run.start(QStringLiteral("sox"), {"-n", "-r", QString::number(rate), "-c", QString::number(channels), path,
                                          "synth", QString::number(seconds), "sine", "440", "gain", "-6"});
        if (!run.waitForFinished(30000) || run.exitCode() != 0)
            return {};
        return TestSupport::readFile(path);
    }

    // Ogg Opus, which sox does not write: by libsndfile's own writer (libopus).
    QByteArray opus(int rate, double seconds)
    {
        const QString path = newPath(QStringLiteral("opus"));
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = 2;
        info.format = SF_FORMAT_OGG | SF_FORMAT_OPUS;
        SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
        if (!file)
            return {};
        const auto frames = std::size_t(std::lround(seconds * rate));
        std::vector<float> samples(frames * 2);
        for (std::size_t i = 0; i < frames; ++i)
            samples[2 * i] = samples[2 * i + 1] = 0.4f
                                                  * float(std::sin(2 * std::numbers::pi * 440.0 * double(i) / rate));
        sf_writef_float(file, samples.data(), sf_count_t(frames));
        sf_close(file);
        return TestSupport::readFile(path);
    }

    // The file holding `bytes`, open for reading; -1 if it could not be written.
    int openWith(const QByteArray &bytes)
    {
        const QString path = newPath(QStringLiteral("dat"));
        if (!TestSupport::writeFile(path, bytes))
            return -1;
        return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    }

    SoundBank::Loaded load(const QByteArray &bytes)
    {
        const int fd = openWith(bytes);
        if (fd < 0)
            return {};
        SoundBank::Loaded loaded = SoundBank::load(Sdl::get(), fd);
        ::close(fd);
        return loaded;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(Sdl::get(), "SDL could not be loaded");
    }

    // What each file gives: the frames its card plays (in the device format), or why none.
    void eachFileGivesItsSoundOrItsReason_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("maker"); // what wrote it, when that can be missing
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("frames"); // played, in the device's frames
        QTest::addColumn<int>("slack");  // frames either way
        QTest::addColumn<bool>("cut");

        const QString soxMaker = QStringLiteral("sox with libsox-fmt-all");
        const QString mp3Maker = QStringLiteral("sox's MP3 writer (libsox-fmt-mp3, with lame)");
        // A rate change may lose or add a frame at either end.
        QTest::newRow("WAVE 1 s, the device format")
            << toneWave(Rate, 2, 1.0) << "" << Fault::None << Rate << 0 << false;
        QTest::newRow("WAVE 1 s, mono 22,050 Hz") << toneWave(22050, 1, 1.0) << "" << Fault::None << Rate << 2 << false;
        QTest::newRow("WAVE 60 s: its first 5 s")
            << toneWave(Rate, 1, 60.0) << "" << Fault::None << CardFrames << 0 << true;
        QTest::newRow("WAVE of just 5 s: whole")
            << toneWave(Rate, 1, 5.0) << "" << Fault::None << CardFrames << 0 << false;
        QTest::newRow("WAVE of 5 s and a frame: cut")
            << toneWave(Rate, 1, 5.0 + 1.0 / Rate) << "" << Fault::None << CardFrames << 0 << true;
        // 5,990 bytes that claim 49 minutes at 1 Hz.
        QTest::newRow("WAVE at 1 Hz") << toneWave(1, 1, 2973) << "" << Fault::RateTooLow << 0 << 0 << false;
        QTest::newRow("WAVE at 3,999 Hz") << toneWave(3999, 1, 0.5) << "" << Fault::RateTooLow << 0 << 0 << false;
        QTest::newRow("WAVE at 4,000 Hz") << toneWave(4000, 1, 0.5) << "" << Fault::None << Rate / 2 << 2 << false;
        QTest::newRow("WAVE at 400,000 Hz") << toneWave(400000, 1, 0.01) << "" << Fault::RateTooHigh << 0 << 0 << false;
        QTest::newRow("WAVE of 8 channels") << toneWave(Rate, 8, 0.2) << "" << Fault::None << Rate / 5 << 0 << false;
        QTest::newRow("WAVE of 9 channels")
            << toneWave(Rate, 9, 0.2) << "" << Fault::TooManyChannels << 0 << 0 << false;
        QTest::newRow("44-byte WAVE whose data chunk claims 0xF0000000 bytes")
            << QByteArray::fromStdString(Wav::header(Pcm, 16, 1, Rate, 0xF0000000u)) << ""
            << Fault::ClaimsMoreThanItHolds << 0 << 0 << false;
        QTest::newRow("WAVE whose data is cut short")
            << toneWave(Rate, 2, 1.0).left(44 + 4000) << "" << Fault::ClaimsMoreThanItHolds << 0 << 0 << false;
        {
            // Written to a pipe, its sizes never filled in: as long as it goes.
            QByteArray streamed = toneWave(Rate, 1, 0.5);
            streamed.replace(4, 4, QByteArray(4, '\xff')).replace(40, 4, QByteArray(4, '\xff'));
            QTest::newRow("WAVE streamed, its sizes 0xFFFFFFFF")
                << streamed << "" << Fault::None << Rate / 2 << 0 << false;
        }
        QTest::newRow("WAVE with no frames") << toneWave(Rate, 2, 0.0) << "" << Fault::NoSound << 0 << 0 << false;
        {
            QByteArray unknownCodec = toneWave(Rate, 1, 0.1);
            unknownCodec[20] = '\x34';
            unknownCodec[21] = '\x12';
            QTest::newRow("WAVE in a codec of no one's") << unknownCodec << "" << Fault::Damaged << 0 << 0 << false;
        }
        QTest::newRow("a text file") << QByteArray("These are my sounds.\n") << "" << Fault::NotASound << 0 << 0
                                     << false;
        QTest::newRow("an empty file") << QByteArray("") << "" << Fault::NotASound << 0 << 0 << false;

        QTest::newRow("FLAC 1 s") << sox("flac", Rate, 2, 1.0) << soxMaker << Fault::None << Rate << 0 << false;
        const QByteArray longFlac = sox("flac", 48000, 2, 60.0);
        QTest::newRow("FLAC 60 s at 48 kHz: its first 5 s")
            << longFlac << soxMaker << Fault::None << CardFrames << 2 << true;
        QTest::newRow("FLAC cut short") << longFlac.left(longFlac.size() / 100) << soxMaker
                                        << Fault::ClaimsMoreThanItHolds << 0 << 0 << false;
        QTest::newRow("Ogg Vorbis 1 s") << sox("ogg", Rate, 2, 1.0) << soxMaker << Fault::None << Rate << 0 << false;
        QTest::newRow("Ogg Vorbis 60 s: its first 5 s")
            << sox("ogg", Rate, 1, 60.0) << soxMaker << Fault::None << CardFrames << 0 << true;
        QTest::newRow("Ogg Opus 1 s at 48 kHz") << opus(48000, 1.0) << "" << Fault::None << Rate << 2 << false;
        // An MP3 decodes to its encoder's delay and padding too: up to a few frames of 1,152.
        QTest::newRow("MP3 1 s") << sox("mp3", Rate, 2, 1.0) << mp3Maker << Fault::None << Rate << 3 * 1152 << false;
        QTest::newRow("MP3 60 s: its first 5 s")
            << sox("mp3", Rate, 2, 60.0) << mp3Maker << Fault::None << CardFrames << 0 << true;
        QTest::newRow("AIFF 1 s") << sox("aiff", Rate, 1, 1.0) << soxMaker << Fault::None << Rate << 0 << false;
    }

    void eachFileGivesItsSoundOrItsReason()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, maker);
        QFETCH(Fault, fault);
        QFETCH(int, frames);
        QFETCH(int, slack);
        QFETCH(bool, cut);
        if (bytes.isNull())
            MISSING_PART(maker);

        const SoundBank::Loaded loaded = load(bytes);

        QCOMPARE(loaded.check.fault, fault);
        if (fault != Fault::None) {
            QVERIFY(!loaded.sound);
            return;
        }
        QVERIFY(loaded.sound);
        QCOMPARE(loaded.check.cut, cut);
        const Samples &played = *loaded.sound;
        const auto playedFrames = int(played.size() / Channels);
        QVERIFY2(std::abs(playedFrames - frames) <= slack,
                 qPrintable(QStringLiteral("%1 frames, not %2").arg(playedFrames).arg(frames)));
        if (!cut)
            return;
        // Faded out over its last 50 ms, to silence: no click where it was cut.
        auto peak = [&](int fromEnd, int frameCount) {
            int most = 0;
            for (int i = playedFrames - fromEnd; i < playedFrames - fromEnd + frameCount; ++i)
                for (int c = 0; c < Channels; ++c)
                    most = std::max(most, std::abs(int(played[std::size_t(i) * Channels + std::size_t(c)])));
            return most;
        };
        const int before = peak(Rate / 10, Rate / 40); // 100 to 75 ms before the end
        QCOMPARE(peak(1, 1), 0);
        QVERIFY2(peak(Rate / 200, Rate / 200) < before / 5,
                 qPrintable(QStringLiteral("last 5 ms up to %1, before the fade %2")
                                .arg(peak(Rate / 200, Rate / 200))
                                .arg(before)));
        QVERIFY2(peak(Rate / 40, Rate / 200) < before * 3 / 4, "not fading");
    }

    // A sample that is not a number, or is infinite, plays as silence; its neighbours as they are.
    void floatSamplesThatAreNoNumbersPlayAsSilence()
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        std::vector<float> samples;
        for (int i = 0; i < 2000; ++i)
            samples.insert(samples.end(), {0.5f, nan, inf, -inf, -0.25f});

        const SoundBank::Loaded loaded = load(floatWave(samples));

        QCOMPARE(loaded.check.fault, Fault::None);
        QVERIFY(loaded.sound);
        const Samples &played = *loaded.sound;
        QCOMPARE(played.size(), samples.size() * Channels);
        const std::array<int, 5> expected{16384, 0, 0, 0, -8192};
        for (std::size_t i = 0; i < played.size(); ++i) {
            const int want = expected[(i / Channels) % expected.size()];
            QVERIFY2(std::abs(played[i] - want) <= 2,
                     qPrintable(QStringLiteral("sample %1 is %2, not %3").arg(i).arg(played[i]).arg(want)));
        }
    }

    // A long file is read a card's length at most: a minute of it costs no more memory to
    // load than six seconds.
    void aLongFileIsNeverHeldWhole()
    {
        std::array<std::size_t, 2> largest{};
        const std::array<double, 2> seconds{6.0, 60.0};
        for (std::size_t i = 0; i < seconds.size(); ++i) {
            const int fd = openWith(toneWave(48000, 2, seconds[i]));
            QVERIFY(fd >= 0);
            largestAllocation = 0;
            const SoundBank::Loaded loaded = SoundBank::load(Sdl::get(), fd);
            largest[i] = largestAllocation;
            ::close(fd);
            QCOMPARE(loaded.check.fault, Fault::None);
            QVERIFY(loaded.check.cut);
        }
        qInfo("largest allocation while loading 6 s: %zu bytes, 60 s: %zu bytes", largest[0], largest[1]);
        QCOMPARE(largest[1], largest[0]);
        QVERIFY(largest[1] < std::size_t{60} * 48000 * 2 * sizeof(qint16) / 2);
    }

    // Memory that runs out while a file is loaded refuses the file, with its reason; the
    // bank then plays the alert for it, and the program goes on.
    void anAllocationThatFailsRefusesTheFile()
    {
        const QString folder = m_dir.filePath(QStringLiteral("memory"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(TestSupport::writeFile(folder + QStringLiteral("/01.dat"), toneWave(Rate, 2, 2.0)));
        SoundBank bank({QFile::encodeName(folder).toStdString()});
        const SoundBank::Prepared &alert = bank.soundFor(0); // made before memory runs short
        const QByteArray bytes = toneWave(Rate, 2, 2.0);

        failAllocationsOver = std::size_t{64} * 1024;
        const SoundBank::Loaded loaded = load(bytes);
        bank.start(*Sdl::get());
        const SoundBank::Prepared &prepared = bank.soundFor(1);
        failAllocationsOver = 0;

        QCOMPARE(loaded.check.fault, Fault::OutOfMemory);
        QVERIFY(!loaded.sound);
        QCOMPARE(prepared.sound, alert.sound);
        // With memory back, the same file plays.
        QCOMPARE(load(bytes).check.fault, Fault::None);
    }
};

QTEST_GUILESS_MAIN(TestSoundFileDecoder)
#include "tst_soundfiledecoder.moc"
