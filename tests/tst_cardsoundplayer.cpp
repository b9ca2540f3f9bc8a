// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// The SDL back end, played through SDL's "disk" driver: it writes exactly what reaches the
// device, in the device format, to a file, and paces itself in real time.
#include "sound/loudness.h"
#include "sound/cardsoundplayer.h"
#include "sound/deviceformat.h"
#include "support/testsupport.h"
#include "tools/wav.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>
#include <iostream>
#include <numbers>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using TestSupport::findSamples;
using TestSupport::markedSamples;
using TestSupport::readRawSamples;
using TestSupport::Samples;
using TestSupport::toPcm;
using TestSupport::writeFile;
constexpr int Rate = DeviceFormat::Rate;
constexpr int Channels = DeviceFormat::Channels;

using enum Wav::Encoding;

// The defaults are the device format itself, and a row overrides what it varies. The length stays
// 0.15 s unless it is given, which is 6615 frames at 44100.
struct Fixture
{
    Wav::Encoding encoding = Pcm;
    int bits = 16;
    int channels = 2;
    int rate = Rate;
    double seconds = 0.15;
};

// The header takes its size from the data, so empty data still makes a well-formed file that holds
// no frames.
QByteArray wavFile(Wav::Encoding encoding, int bits, int channels, int rate, const QByteArray &data)
{
    return QByteArray::fromStdString(Wav::header(encoding, bits, channels, rate, std::size_t(data.size()))) + data;
}

// A different tone per channel, starting at its peak so the first frame is never silent.
double wave(int channel, double t)
{
    const double frequency = channel == 0 ? 300.0 : 470.0;
    return 0.5 * std::cos(2 * std::numbers::pi * frequency * t);
}

int framesOf(const Fixture &f)
{
    return int(std::lround(f.seconds * f.rate));
}

// Writes the samples interleaved, frame by frame, in the byte layout a WAV file needs.
QByteArray toneWav(const Fixture &f)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // QDataStream starts out big-endian and writes a float as eight bytes. WAV data is
    // little-endian and the 32-bit float fixture needs four bytes a sample, so both settings must
    // come before the first write.
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    for (int i = 0; i < framesOf(f); ++i) {
        for (int c = 0; c < f.channels; ++c) {
            const double x = wave(c, double(i) / f.rate);
            // Float is asked first because it ignores the bit depth. 8-bit WAV samples are
            // unsigned with silence at 128, so the opening peak of 0.5 is stored as 192. In 16
            // bits the same peak is 16384, around a silence of 0.
            if (f.encoding == Float)
                out << float(x);
            else if (f.bits == 8)
                out << quint8(std::lround(128 + 127 * x));
            else
                out << qint16(std::lround(32767 * x));
        }
    }
    return wavFile(f.encoding, f.bits, f.channels, f.rate, data);
}

// A player's own sound: one channel, written to both.
enum class Shape { Tone, Bursts, Click, Silence, Hiss };

// Returns one channel at a level of its own, different for each shape. The tests measure it and
// apply a gain afterwards to bring the file to the loudness they want.
std::vector<double> playerSound(Shape shape, double seconds)
{
    const int frames = int(std::lround(seconds * Rate));
    std::vector<double> out(std::size_t(frames), 0.0);
    // A fixed seed makes the hiss the same in every run. It must not be zero, for the shifts and
    // XORs below would then give zero for ever.
    std::uint32_t noise = 0x9e3779b9u;
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / Rate;
        const double x = 2 * std::numbers::pi * 440.0 * t;
        // Rises from 0 to 1 over the first 5 ms and falls again over the last 5 ms: at 1 ms the
        // factor is 0.2.
        const double edge = std::min(1.0, std::min(t, seconds - t) / 0.005); // no click at the ends
        switch (shape) {
        case Shape::Tone: // square-ish: dense, its peaks close to its loudness
            out[std::size_t(i)] = edge * (std::sin(x) + std::sin(3 * x) / 3 + std::sin(5 * x) / 5);
            break;
        case Shape::Bursts: { // 3 ms of 1 kHz every 200 ms: peaks far above its loudness
            // The time since the current burst began. Half a sine wave shapes the burst, zero at
            // both ends and full at 1.5 ms, so it needs no fade of its own.
            const double within = std::fmod(t, 0.2);
            out[std::size_t(i)] = within < 0.003 ? std::sin(std::numbers::pi * within / 0.003)
                                                       * std::sin(2 * std::numbers::pi * 1000.0 * t)
                                                 : 0.0;
            break;
        }
        case Shape::Click:
            // The level falls by a factor of e every 40 ms, so after 0.2 s less than one hundredth
            // is left.
            out[std::size_t(i)] = edge * std::exp(-t / 0.04) * std::sin(2 * std::numbers::pi * 1500.0 * t);
            break;
        case Shape::Silence:
            break;
        case Shape::Hiss:
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            // The division brings the noise to between -0.5 and 0.5. Times 4 / 32768, that is at
            // most two 16-bit steps either way, so the file is not empty yet next to nothing.
            out[std::size_t(i)] = (double(noise) / 4294967296.0 - 0.5) * 4.0 / 32768.0; // a few steps
            break;
        }
    }
    return out;
}

// Turns one channel into interleaved frames, so the result has twice as many samples and twice as
// many non-zero ones.
Samples bothChannels(const Samples &mono)
{
    Samples out;
    for (qint16 v : mono) {
        out.push_back(v);
        out.push_back(v);
    }
    return out;
}

// Takes interleaved samples for both channels. One-channel content has to go through bothChannels
// first, or it would play at double speed.
QByteArray wavOf(const Samples &samples)
{
    return QByteArray::fromStdString(Wav::encode(samples, Channels, Rate));
}

// A frame counts as sound when either channel is not zero. The index is in samples and the result
// in frames: sample 7 lies in frame 3. All silence gives -1.
qsizetype firstSoundFrame(const Samples &s)
{
    for (qsizetype i = 0; i < qsizetype(s.size()); ++i)
        if (s[i] != 0)
            return i / Channels;
    return -1;
}

// Searches from the end by the same rule. Callers add 1 to include this frame when they work out a
// length or the end of a range.
qsizetype lastSoundFrame(const Samples &s)
{
    for (qsizetype i = qsizetype(s.size()) - 1; i >= 0; --i)
        if (s[i] != 0)
            return i / Channels;
    return -1;
}

// Counts samples, not frames. The tests pair it with findSamples: finding a sound shows that it
// played whole, and an equal count shows that nothing but silence played around it.
qsizetype nonZero(const Samples &s)
{
    return std::count_if(s.begin(), s.end(), [](qint16 v) { return v != 0; });
}

// Makes file descriptor 1 write to a file for the object's lifetime.
class StdoutCapture
{
public:
    // The flushes come before the switch, so text still buffered goes to the old output and is not
    // taken for captured text. The file must be open by then, for its handle replaces descriptor
    // 1.
    StdoutCapture()
    {
        m_file.open();
        std::fflush(stdout);
        std::cout.flush();
        m_saved = dup(1);
        dup2(m_file.handle(), 1);
    }
    ~StdoutCapture() { restore(); }
    // Ends the capture, since restoring also flushes what the streams still hold into the file.
    // Descriptor 1 shared the file's position, which is now at the end, so reading needs the seek
    // to the start.
    QByteArray text()
    {
        restore();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    void restore()
    {
        // The destructor runs after text() has already restored. Without this check the saved
        // descriptor, by then closed and perhaps in use for something else, would be duplicated
        // and closed again.
        if (m_saved < 0)
            return;
        // Flushing after the switch would send the captured text to the real output instead.
        std::fflush(stdout);
        std::cout.flush();
        dup2(m_saved, 1);
        close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

// Lowers this process's file size limit for the object's lifetime. The disk driver's write
// then fails at the limit, which SDL takes for a lost device, as it would an unplugged one.
class FileSizeLimit
{
public:
    // Only the soft limit is lowered. A process may raise that again up to the hard limit without
    // privileges, which is what lets lift() undo it.
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_ok = getrlimit(RLIMIT_FSIZE, &m_saved) == 0;
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN); // a failed write, not a killed test
        rlimit low = m_saved;
        low.rlim_cur = bytes;
        m_ok = m_ok && setrlimit(RLIMIT_FSIZE, &low) == 0;
    }
    ~FileSizeLimit() { lift(); }
    // A test must ask this before it relies on the limit: if the limit was never set, no write
    // fails and no device is lost.
    bool ok() const { return m_ok; }
    // A test may end the limit early, and the destructor's call then does nothing. The old signal
    // handler returns only after the old limit, so a write in between cannot kill the process.
    void lift()
    {
        if (m_lifted)
            return;
        m_lifted = true;
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = SIG_DFL;
    bool m_ok = false;
    bool m_lifted = false;
};

// Whether SDL has every device it opened marked stopped, as its own audio thread marks one
// lost, just after the write that failed. The player loads the SDL this test links.
bool noSdlDevicePlays()
{
    // SDL reports an id with no open device as stopped too, so unused ids need no special case,
    // and the answer is also true when nothing is open at all.
    for (SDL_AudioDeviceID id = 1; id <= 16; ++id) // SDL keeps 16 open at most
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED)
            return false;
    return true;
}

} // namespace

// Each test writes small sound files into a subfolder of its own, has a player play them, and
// compares the disk driver's recording with samples it computes itself. The driver is chosen
// through environment variables, which outlive a test, so each test that plays sets them again
// before it builds its player.
class TestCardSoundPlayer : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // The file of the latest useDisk() call. Later calls replace it, so a test that makes two
    // recordings must read the first before it starts the second, as capture() does.
    QString m_output;

    // Making a folder that is already there is no error, so tests and rows may ask for the same
    // one again.
    QString folder(const QString &name)
    {
        QDir(m_dir.path()).mkpath(name);
        return m_dir.filePath(name);
    }

    // Has to run before the player is built, because SDL takes the driver and the file name from
    // the environment when it starts audio and opens a device.
    void useDisk() { m_output = TestSupport::useDiskAudio(m_dir); }

    // What the device received while `act` ran; read once the object (and its device) is gone.
    Samples capture(const std::vector<std::string> &folders, const std::function<void(CardSoundPlayer &)> &act)
    {
        useDisk();
        {
            CardSoundPlayer sound(folders);
            act(sound);
        }
        return readRawSamples(m_output);
    }

    // Twelve device-format files whose content names the file.
    QString markedFolder()
    {
        // File n is 3000 + n frames long, and a test must rebuild it with both numbers to find it:
        // 07.dat is markedSamples(7, 3007). Both pitch and length differ from file to file.
        QString dir = folder(QStringLiteral("marked"));
        for (int n = 1; n <= 12; ++n)
            writeFile(dir + QStringLiteral("/%1.dat").arg(n, 2, 10, QLatin1Char('0')),
                      wavOf(markedSamples(n, 3000 + n)));
        return dir;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void playsWholeFileInDeviceFormat_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("rate");
        // One step of an 8-bit file is 256 steps of 16 bits, so rounding alone puts those rows
        // much further off than the others.
        QTest::addColumn<int>("tolerance"); // per sample, in 16-bit steps, after the one gain

        QTest::newRow("16-bit stereo 44100 (device format)") << int(Pcm) << 16 << 2 << 44100 << 1;
        QTest::newRow("16-bit mono 44100") << int(Pcm) << 16 << 1 << 44100 << 2;
        QTest::newRow("8-bit mono 44100") << int(Pcm) << 8 << 1 << 44100 << 400;
        QTest::newRow("8-bit stereo 22050") << int(Pcm) << 8 << 2 << 22050 << 400;
        QTest::newRow("16-bit mono 11025") << int(Pcm) << 16 << 1 << 11025 << 100;
        QTest::newRow("8-bit mono 11025") << int(Pcm) << 8 << 1 << 11025 << 400;
        QTest::newRow("16-bit stereo 22050") << int(Pcm) << 16 << 2 << 22050 << 100;
        QTest::newRow("16-bit mono 48000") << int(Pcm) << 16 << 1 << 48000 << 100;
        QTest::newRow("float stereo 32000") << int(Float) << 32 << 2 << 32000 << 100;
    }

    void playsWholeFileInDeviceFormat()
    {
        QFETCH(int, encoding);
        QFETCH(int, bits);
        QFETCH(int, channels);
        QFETCH(int, rate);
        QFETCH(int, tolerance);
        const Fixture fixture{Wav::Encoding(encoding), bits, channels, rate};
        const QString dir = folder(
            QStringLiteral("format-%1-%2-%3-%4").arg(encoding).arg(bits).arg(channels).arg(rate));
        QVERIFY(writeFile(dir + "/01.dat", toneWav(fixture)));

        const Samples out = capture({dir.toStdString()}, [](CardSoundPlayer &s) { s.play(1); });

        // The recording holds silence around the sound. As the fixture starts at its peak, the
        // first frame that is not zero is the sound's own first frame.
        const qsizetype start = firstSoundFrame(out);
        QVERIFY2(start >= 0, "nothing was played");
        // The length after conversion to the device's rate: 1654 frames at 11025 Hz become 6616 at
        // 44100 Hz.
        const auto expected = qsizetype(std::llround(double(framesOf(fixture)) * Rate / rate));
        const qsizetype played = lastSoundFrame(out) - start + 1;
        // A rate change must not lose the file's last frames.
        const bool deviceFormat = rate == Rate && channels == Channels && bits == 16;
        const qsizetype slack = deviceFormat ? 0 : 2;
        QVERIFY2(std::abs(played - expected) <= slack,
                 qPrintable(QStringLiteral("played %1 frames, expected %2").arg(played).arg(expected)));

        // Same shape as the source, away from the resampler's edges, scaled by one gain: the
        // loudness match's. The fixture is louder than the card sounds, so it is turned down.
        const qsizetype edge = deviceFormat ? 0 : 32;
        // Frames are counted at the device's rate whatever the file's rate was, so the time is i /
        // Rate. A one-channel file has only the first tone, which is then expected on both sides.
        auto want = [&](qsizetype i, int c) { return 32767 * wave(channels == 1 ? 0 : c, double(i) / Rate); };
        auto got = [&](qsizetype i, int c) { return double(out[std::size_t((start + i) * Channels + c)]); };
        double both = 0, wanted = 0;
        for (qsizetype i = edge; i < expected - edge; ++i) {
            for (int c = 0; c < Channels; ++c) {
                both += got(i, c) * want(i, c);
                wanted += want(i, c) * want(i, c);
            }
        }
        // The least-squares gain: if each sample played were 0.4 times the wanted one, this would
        // be exactly 0.4. What the single gain cannot explain is left over for the check of the
        // worst sample.
        const double gain = both / wanted;
        // The bounds also catch a sound that went out almost mute or was not turned down at all.
        QVERIFY2(gain > 0.1 && gain < 0.9, qPrintable(QStringLiteral("gain %1").arg(gain)));
        double worst = 0;
        for (qsizetype i = edge; i < expected - edge; ++i)
            for (int c = 0; c < Channels; ++c)
                worst = std::max(worst, std::abs(got(i, c) - gain * want(i, c)));
        QVERIFY2(worst <= tolerance, qPrintable(QStringLiteral("sample off by %1").arg(worst)));
    }

    // Values 13 to 24 go back by 12 to the file of their pair, so 19 plays 07.dat. The rows take
    // both ends of each range and one value between.
    void valueAndValuePlus12ShareAFile_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("file");
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("13") << 13 << 1;
        QTest::newRow("7") << 7 << 7;
        QTest::newRow("19") << 19 << 7;
        QTest::newRow("12") << 12 << 12;
        QTest::newRow("24") << 24 << 12;
    }

    void valueAndValuePlus12ShareAFile()
    {
        QFETCH(int, value);
        QFETCH(int, file);
        const QString dir = markedFolder();

        const Samples out = capture({dir.toStdString()}, [&](CardSoundPlayer &s) { s.play(value); });

        const Samples expected = markedSamples(file, 3000 + file);
        QVERIFY(findSamples(out, expected) >= 0);
        // Finding the sound would still succeed if another one had played as well, and the count
        // rules that out.
        QCOMPARE(nonZero(out), nonZero(expected));
    }

    void firstFolderThatHasTheFileWins_data()
    {
        QTest::addColumn<bool>("playerHasFile");
        QTest::addColumn<bool>("playerFileBroken");
        QTest::addColumn<int>("expectedMark"); // 0: the alert

        QTest::newRow("player's file overrides") << true << false << 2;
        QTest::newRow("installed file when the player has none") << false << false << 1;
        // The installed folder has a good file here too, so hearing mark 1 would mean the player
        // had quietly gone on to the next folder.
        QTest::newRow("a broken player file is reported, not skipped") << true << true << 0;
    }

    void firstFolderThatHasTheFileWins()
    {
        QFETCH(bool, playerHasFile);
        QFETCH(bool, playerFileBroken);
        QFETCH(int, expectedMark);
        // The first ten characters differ between the rows, so each gets folders of its own. In a
        // shared folder, the player's file from the first row would still be there in the second,
        // which needs it absent.
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).left(10);
        const QString installed = folder("installed-" + tag);
        const QString player = folder("player-" + tag);
        // The installed file carries mark 1 and the player's carries mark 2, so the recording
        // tells which folder was used.
        QVERIFY(writeFile(installed + "/05.dat", wavOf(markedSamples(1, 2000))));
        if (playerHasFile)
            QVERIFY(writeFile(player + "/05.dat", playerFileBroken ? QByteArray("RIFF\x10\0\0\0WAVEjunk", 16)
                                                                   : wavOf(markedSamples(2, 2000))));

        const Samples out = capture({player.toStdString(), installed.toStdString()},
                                    [](CardSoundPlayer &s) { s.play(5); });

        const Samples expected = expectedMark ? markedSamples(expectedMark, 2000) : CardSoundPlayer::alertSamples();
        QVERIFY(findSamples(out, expected) >= 0);
        QCOMPARE(nonZero(out), nonZero(expected));
    }

    void blocksForTheSoundsLength_data()
    {
        QTest::addColumn<QByteArray>("driver");
        QTest::addColumn<bool>("hold");
        QTest::newRow("disk, device opened per pick") << QByteArray("disk") << false;
        QTest::newRow("disk, device held") << QByteArray("disk") << true;
        QTest::newRow("dummy driver plays to nowhere in real time") << QByteArray("dummy") << false;
    }

    void blocksForTheSoundsLength()
    {
        QFETCH(QByteArray, driver);
        QFETCH(bool, hold);
        const QString dir = folder("timing");
        constexpr int frames = 8820; // 0.2 s
        QVERIFY(writeFile(dir + "/03.dat", wavOf(markedSamples(3, frames))));
        // 8820 frames at 44100 Hz are 200,000,000 ns. The cast comes first because the product
        // would overflow an int.
        const qint64 lengthNs = qint64(frames) * 1'000'000'000 / Rate;

        useDisk();
        // Replaces the driver that useDisk() has just set. For the dummy row the file name it also
        // set is of no consequence.
        qputenv("SDL_AUDIODRIVER", driver);
        CardSoundPlayer sound({dir.toStdString()});
        if (hold)
            sound.holdDevice(true);
        // The second pick meets a different state from the first: a held device is already open,
        // and an unheld one has been closed and must open again.
        for (int pick = 0; pick < 2; ++pick) {
            // An unheld pick closes its device in the background; measure the next one alone.
            QTRY_VERIFY(hold || !sound.isDeviceOpen());
            QElapsedTimer timer;
            timer.start();
            sound.play(3);
            const qint64 elapsed = timer.nsecsElapsed();
            qInfo("pick %d: blocked %.1f ms for a %.1f ms sound", pick + 1, double(elapsed) / 1e6,
                  double(lengthNs) / 1e6);
            QVERIFY2(elapsed >= lengthNs, "returned before the sound could have ended");
            // With the check above, a pick must block for at least 200 ms and less than 260 ms.
            QVERIFY2(elapsed < lengthNs + 60'000'000, "returned long after the sound ended");
        }
        sound.holdDevice(false);
    }

    void noDeviceReturnsAtOnce_data()
    {
        QTest::addColumn<QByteArray>("driver");
        QTest::addColumn<QByteArray>("diskFile");
        // The two rows fail at different points: the first has no driver to start, the second
        // starts one whose output file cannot be created.
        QTest::newRow("audio driver that does not exist") << QByteArray("no-such-driver") << QByteArray();
        QTest::newRow("device that cannot open") << QByteArray("disk") << QByteArray("/nonexistent-folder/out.raw");
    }

    void noDeviceReturnsAtOnce()
    {
        QFETCH(QByteArray, driver);
        QFETCH(QByteArray, diskFile);
        const QString dir = markedFolder();
        qputenv("SDL_AUDIODRIVER", driver);
        qputenv("SDL_DISKAUDIOFILE", diskFile);

        CardSoundPlayer sound({dir.toStdString()});
        for (bool hold : {false, true}) {
            sound.holdDevice(hold);
            // Value 1 has a file and 25 can only give the alert, so both kinds of sound meet the
            // missing device.
            for (int value : {1, 25}) {
                QElapsedTimer timer;
                timer.start();
                QVERIFY_THROWS_NO_EXCEPTION(sound.play(value));
                // The sound for value 1 lasts 3001 frames, about 68 ms, so a player that waited
                // out its length in silence would go over the 50 ms.
                QVERIFY2(timer.elapsed() < 50, qPrintable(QStringLiteral("took %1 ms").arg(timer.elapsed())));
                QVERIFY(!sound.isDeviceOpen());
            }
        }
        sound.holdDevice(false);
    }

    void unplayableFilePlaysTheAlert_data()
    {
        QTest::addColumn<QByteArray>("content"); // of 01.dat; null: no file
        QTest::addColumn<int>("value");

        const QByteArray good = wavOf(markedSamples(1, 500));
        // The bytes come from a formula, so a failure can be repeated exactly.
        QByteArray garbage;
        for (int i = 0; i < 4000; ++i)
            garbage.append(char((i * 7919 + 13) % 251));
        QByteArray wrongForm = good;
        // Bytes 8 to 11 of a RIFF file name its form. Changing just these leaves everything else
        // in the file sound.
        wrongForm.replace(8, 4, "AVI ");

        QTest::newRow("missing file") << QByteArray() << 1;
        QTest::newRow("garbage bytes") << garbage << 1;
        // Thirty bytes end inside the 44-byte header. Value 13 shares 01.dat with value 1, so the
        // row also takes the path of a pair's second card.
        QTest::newRow("truncated header") << good.left(30) << 13;
        QTest::newRow("RIFF but not WAVE") << wrongForm << 1;
        QTest::newRow("empty file") << QByteArray("") << 1;
        QTest::newRow("no sample frames") << wavFile(Pcm, 16, 2, Rate, {}) << 1;
        // It claims more than it holds: refused, where it once played the frames there were.
        QTest::newRow("data chunk cut short") << good.left(44 + 200 * Channels * 2 + 1) << 13;
        // For these three rows 01.dat is good, so the alert can only come from a value outside 1
        // to 24.
        QTest::newRow("value 0") << good << 0;
        QTest::newRow("value 25") << good << 25;
        QTest::newRow("value -1") << good << -1;
    }

    void unplayableFilePlaysTheAlert()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, value);
        const QString dir = folder(QStringLiteral("alert-%1").arg(QTest::currentDataTag()));
        // With a null content the folder stays empty. Content that is not null is written even
        // when it has no bytes, which makes a file of size zero.
        if (!content.isNull())
            QVERIFY(writeFile(dir + "/01.dat", content));

        QByteArray printed;
        const Samples out = capture({dir.toStdString()}, [&](CardSoundPlayer &s) {
            StdoutCapture stdoutCapture;
            // A failure here leaves only the lambda, and the capture's destructor then gives
            // standard output back. The test still counts as failed.
            QVERIFY_THROWS_NO_EXCEPTION(s.play(value));
            printed = stdoutCapture.text();
        });

        const Samples alert = CardSoundPlayer::alertSamples();
        QVERIFY2(findSamples(out, alert) >= 0, "the alert did not play in full");
        QCOMPARE(nonZero(out), nonZero(alert));
        // The player must keep quiet on standard output about the bad file; the sound is the only
        // notice looked for here.
        QCOMPARE(printed, QByteArray());
    }

    void playerFilesPlayAtTheCardSoundsLevel_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<double>("fileLufs"); // the file as stored, one channel
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("heard");

        QTest::newRow("-30 LUFS: raised") << int(Shape::Tone) << -30.0 << 0.6 << "at the level";
        QTest::newRow("-16 LUFS: turned down") << int(Shape::Tone) << -16.0 << 0.6 << "at the level";
        QTest::newRow("-3 LUFS: turned down") << int(Shape::Tone) << -3.0 << 0.6 << "at the level";
        QTest::newRow("0.2 s click, shorter than a gating block")
            << int(Shape::Click) << -26.0 << 0.2 << "at the level";
        QTest::newRow("-30 LUFS with high peaks: raised to the peak cap")
            << int(Shape::Bursts) << -30.0 << 1.0 << "at the peak cap";
        QTest::newRow("silence") << int(Shape::Silence) << 0.0 << 0.5 << "silent";
        QTest::newRow("hiss below the gate: not raised") << int(Shape::Hiss) << 0.0 << 0.5 << "untouched";
    }

    void playerFilesPlayAtTheCardSoundsLevel()
    {
        QFETCH(int, shape);
        QFETCH(double, fileLufs);
        QFETCH(double, seconds);
        QFETCH(QString, heard);
        const std::vector<double> sound = playerSound(Shape(shape), seconds);
        const Loudness::Level made = Loudness::measure(sound, 1, Rate);
        const bool calibrate = !made.isSilent();
        // The gain is the wanted loudness less the measured one: a sound that measures -8 LUFS
        // needs -22 dB to become a -30 LUFS file. One that measures as silent has no level to
        // start from, so it is written as made and the row's fileLufs is not used.
        const Samples file = toPcm(sound, calibrate ? fileLufs - made.lufs : 0.0);
        if (calibrate) {
            // Measured again after rounding to 16 bits, because clipping in toPcm would change
            // both the loudness and the shape. A true peak below 0 dB shows that this did not
            // happen.
            const Loudness::Level level = Loudness::measure(file, 1, Rate);
            QVERIFY2(std::abs(level.lufs - fileLufs) < 0.05 && level.truePeakDb < 0.0, "the fixture itself is off");
        }
        // Cut to twelve characters, the two rows that begin with "-30 LUFS" get the same folder.
        // That does no harm, as the file is written anew before each recording.
        const QString dir = folder(QStringLiteral("level-%1").arg(QTest::currentDataTag()).left(12));
        // In the device format, so nothing but the loudness match can change a sample.
        QVERIFY(writeFile(dir + "/06.dat", wavOf(bothChannels(file))));

        const Samples out = capture({dir.toStdString()}, [](CardSoundPlayer &s) { s.play(6); });

        if (heard == "silent") {
            QCOMPARE(nonZero(out), 0);
            return;
        }
        if (heard == "untouched") {
            QVERIFY(nonZero(file) > 0);
            QVERIFY(findSamples(out, bothChannels(file)) >= 0);
            // The count doubles because the file's one channel was written to both.
            QCOMPARE(nonZero(out), 2 * nonZero(file));
            return;
        }
        const qsizetype first = firstSoundFrame(out);
        QVERIFY2(first >= 0, "nothing was played");
        // Cuts off the silence before and after the sound, so that only the sound itself is
        // measured. The end is one frame past the last sounding one, counted in samples.
        const Samples played(out.begin() + first * Channels, out.begin() + (lastSoundFrame(out) + 1) * Channels);
        const Loudness::Level level = Loudness::measure(played, Channels, Rate);
        qInfo("file %.1f LUFS; played at %.2f LUFS, true peak %.2f dBTP", fileLufs, level.lufs, level.truePeakDb);
        QVERIFY2(level.truePeakDb <= Loudness::MaxTruePeakDb + 0.05, "peaks above the cap");
        if (heard == "at the level") {
            QVERIFY2(std::abs(level.lufs - DeviceFormat::Lufs) <= 0.5,
                     qPrintable(QStringLiteral("%1 LUFS, not %2").arg(level.lufs).arg(DeviceFormat::Lufs)));
        } else {
            // Raised as far as the peaks allow, and that is well short of the level.
            QVERIFY2(level.truePeakDb >= Loudness::MaxTruePeakDb - 0.3, "not raised up to the cap");
            QVERIFY(level.lufs < DeviceFormat::Lufs - 3.0);
            // The same signal in two channels measures 3.0103 dB louder than in one, so the -30
            // LUFS file left alone would already give about -27. The result has to be more than 3
            // dB above that to prove a real raise.
            QVERIFY(level.lufs > fileLufs + 3.0103 + 3.0);
        }
    }

    // "centred" plays the bytes it always did, the one channel a copy of the other. A placed
    // sound is the same sound with one gain on each channel: as loud, its peaks under the
    // ceiling, and a file already raised to the ceiling is not pushed past it.
    void placedOnTheDevice_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<double>("fileLufs");
        QTest::addColumn<double>("place");
        QTest::addColumn<double>("leftOverRightDb");
        QTest::addColumn<double>("tolerance");

        QTest::newRow("centred") << int(Shape::Tone) << -20.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("far left") << int(Shape::Tone) << -20.0 << -1.0 << 7.66 << 0.02;
        // The six columns spread evenly from -1 to 1 in steps of 0.4, which puts column 2 at -0.6
        // and column 4 at 0.2.
        QTest::newRow("6 x 4, column 2") << int(Shape::Tone) << -20.0 << -0.6 << 4.26 << 0.02;
        QTest::newRow("6 x 4, column 4") << int(Shape::Tone) << -20.0 << 0.2 << -1.37 << 0.02;
        QTest::newRow("far right") << int(Shape::Tone) << -20.0 << 1.0 << -7.66 << 0.02;
        // Far left would otherwise mean 7.66 dB, but here the two channels are expected to stay
        // level: the peaks are at the cap already and leave the left one no room to rise.
        QTest::newRow("raised to the peak cap, far left") << int(Shape::Bursts) << -30.0 << -1.0 << 0.0 << 0.3;
    }

    void placedOnTheDevice()
    {
        QFETCH(int, shape);
        QFETCH(double, fileLufs);
        QFETCH(double, place);
        QFETCH(double, leftOverRightDb);
        QFETCH(double, tolerance);
        const std::vector<double> sound = playerSound(Shape(shape), 0.6);
        const Samples file = toPcm(sound, fileLufs - Loudness::measure(sound, 1, Rate).lufs);
        const QString dir = folder(QStringLiteral("placed-%1").arg(QTest::currentDataTag()).left(14));
        QVERIFY(writeFile(dir + "/06.dat",
                          QByteArray::fromStdString(Wav::encode(file, 1, Rate)))); // one channel, as the sets

        // The first recording, made without a place, is the reference. The second plays the same
        // file through a fresh player, so the place is all that differs.
        const Samples today = capture({dir.toStdString()}, [](CardSoundPlayer &s) { s.play(6); });
        const Samples out = capture({dir.toStdString()}, [&](CardSoundPlayer &s) { s.play(6, place); });

        const qsizetype first = firstSoundFrame(today);
        QVERIFY2(first >= 0, "nothing was played");
        const Samples centred(today.begin() + first * Channels, today.begin() + (lastSoundFrame(today) + 1) * Channels);
        // Proves that the centred channels are equal, which lets one of them stand for the single
        // source channel in the sums below.
        for (std::size_t i = 0; i < centred.size(); i += 2)
            QCOMPARE(centred[i], centred[i + 1]);
        const qsizetype placedFirst = firstSoundFrame(out);
        QVERIFY(placedFirst >= 0 && qsizetype(out.size()) >= (placedFirst * Channels + qsizetype(centred.size())));
        // Takes the centred sound's length rather than looking for its own last sounding frame, so
        // the two can be compared sample by sample.
        const Samples placed(out.begin() + placedFirst * Channels,
                             out.begin() + placedFirst * Channels + qsizetype(centred.size()));
        QCOMPARE(nonZero(out), nonZero(placed)); // nothing else was played
        // The centred row allows no tolerance at all: the samples must be identical, and the gains
        // below need no check.
        if (place == 0.0) {
            QCOMPARE(placed, centred);
            return;
        }

        double left = 0, right = 0, mono = 0;
        for (std::size_t i = 0; i < centred.size(); i += 2) {
            left += double(placed[i]) * placed[i];
            right += double(placed[i + 1]) * placed[i + 1];
            mono += double(centred[i]) * centred[i];
        }
        // The square root turns a ratio of energies into a gain: four times the energy is a gain
        // of 2. Each side is set against the centred channel.
        const double leftGain = std::sqrt(left / mono);
        const double rightGain = std::sqrt(right / mono);
        // The difference in level between the sides: 7.66 dB means the left gain is about 2.4
        // times the right one.
        const double spread = 20 * std::log10(leftGain / rightGain);
        QVERIFY2(std::abs(spread - leftOverRightDb) <= tolerance,
                 qPrintable(QStringLiteral("%1 dB left over right").arg(spread)));
        // Only a gain on each channel: no delay, no other change.
        double worst = 0;
        for (std::size_t i = 0; i < centred.size(); i += 2)
            worst = std::max({worst, std::abs(placed[i] - leftGain * centred[i]),
                              std::abs(placed[i + 1] - rightGain * centred[i + 1])});
        // Rounding to whole steps explains an error of up to one. A delay of a single frame or a
        // filter on one side would miss by far more.
        QVERIFY2(worst <= 1.0, qPrintable(QStringLiteral("a sample off by %1").arg(worst)));

        const Loudness::Level was = Loudness::measure(centred, Channels, Rate);
        const Loudness::Level level = Loudness::measure(placed, Channels, Rate);
        qInfo("centred %.2f LUFS %.2f dBTP; placed %.2f LUFS %.2f dBTP, %.2f dB left over right", was.lufs,
              was.truePeakDb, level.lufs, level.truePeakDb, spread);
        // Loudness adds up the power of both channels, so what one side gains the other has to
        // give up for the total to stay.
        QVERIFY(std::abs(level.lufs - was.lufs) <= 0.5);
        QVERIFY(level.truePeakDb <= Loudness::MaxTruePeakDb);
        // A sample at either end of the 16-bit range would point to clipping.
        QVERIFY(std::ranges::none_of(placed, [](qint16 v) { return v == INT16_MAX || v == INT16_MIN; }));
    }

    void alertPlaysAtTheCardSoundsLevel()
    {
        const Loudness::Level level = Loudness::measure(CardSoundPlayer::alertSamples(), Channels, Rate);
        QVERIFY2(std::abs(level.lufs - DeviceFormat::Lufs) <= 0.05, qPrintable(QString::number(level.lufs)));
    }

    // Decoding and measuring a sound is done for all twelve when the game starts: the picks
    // find them ready, even once the files are gone.
    void allTwelvePreparedBeforeTheFirstPick()
    {
        const QString dir = folder("prepared");
        QStringList names;
        for (int n = 1; n <= 12; ++n) {
            names << QStringLiteral("%1.dat").arg(n, 2, 10, QLatin1Char('0'));
            QVERIFY(writeFile(dir + "/" + names.last(), wavOf(markedSamples(n, 2000 + n))));
        }
        // The watch is in place before the player exists, so no read can be missed, and after the
        // files were written, so those closings are not seen. It reports the closing of files that
        // were opened only for reading.
        const int watch = inotify_init1(IN_NONBLOCK);
        QVERIFY(watch >= 0);
        QVERIFY(inotify_add_watch(watch, QFile::encodeName(dir).constData(), IN_CLOSE_NOWRITE) >= 0);

        const Samples out = capture({dir.toStdString()}, [&](CardSoundPlayer &s) {
            s.holdDevice(true);
            // Wait until each file has been read and closed, then take them all away.
            QStringList unread = names;
            QElapsedTimer timer;
            timer.start();
            // Ten seconds is the limit for the whole wait, as each poll gets only the time that is
            // left. A poll that times out or is interrupted goes back to this condition.
            while (!unread.isEmpty() && timer.elapsed() < 10000) {
                pollfd ready{watch, POLLIN, 0};
                if (poll(&ready, 1, int(std::max<qint64>(0, 10000 - timer.elapsed()))) <= 0)
                    continue;
                // The events are read in place through a cast pointer, so the buffer must have
                // their alignment.
                alignas(inotify_event) std::array<char, 4096> buffer;
                const ssize_t got = read(watch, buffer.data(), buffer.size());
                // One read can bring several events of different lengths, each a fixed header and
                // then len bytes of name. A failed read gives -1 and skips the loop.
                for (ssize_t at = 0; at < got;) {
                    const auto *event = reinterpret_cast<const inotify_event *>(buffer.data() + at);
                    // An event without a name is about the folder itself, not a file in it.
                    if (event->len > 0)
                        unread.removeAll(QString::fromLocal8Bit(event->name));
                    at += ssize_t(sizeof(inotify_event) + event->len);
                }
            }
            for (const QString &name : names)
                QFile::remove(dir + "/" + name);
            // After a timeout nothing is played, so the search below fails at sound 1 instead of
            // testing files that may not have been prepared.
            if (!unread.isEmpty())
                return;
            // The files are gone by now, so a player that read them only at the pick would give
            // the alert, and the search would miss the marked sound.
            for (int value = 1; value <= 12; ++value)
                s.play(value);
            s.holdDevice(false);
        });
        close(watch);

        qsizetype at = 0;
        for (int n = 1; n <= 12; ++n) {
            // Each search starts where the previous sound was found, so the twelve must also have
            // played in order.
            at = findSamples(out, markedSamples(n, 2000 + n), at);
            QVERIFY2(at >= 0, qPrintable(QStringLiteral("sound %1 did not play").arg(n)));
        }
    }

    void alertIsShortSoftAndFaded()
    {
        const Samples alert = CardSoundPlayer::alertSamples();
        const double seconds = double(alert.size()) / Channels / Rate;
        QVERIFY2(seconds >= 0.15 && seconds <= 0.35, qPrintable(QString::number(seconds)));
        int peak = 0;
        for (qint16 v : alert)
            peak = std::max(peak, std::abs(int(v)));
        // The peak lies between about -20 dB and -6 dB of full scale: loud enough to notice, with
        // room to spare.
        QVERIFY2(peak > 32767 / 10 && peak < 32767 / 2, qPrintable(QString::number(peak)));
        // No click at either end: the first and last 2 ms stay well below the peak.
        const std::size_t ends = std::size_t(0.002 * Rate) * Channels;
        // The 2 ms are 88 frames, so 176 samples are checked from each end.
        for (std::size_t i = 0; i < ends; ++i) {
            QVERIFY(std::abs(int(alert[i])) < peak / 5);
            QVERIFY(std::abs(int(alert[alert.size() - 1 - i])) < peak / 5);
        }
    }

    void heldDevicePlaysEachPickAndClosesAtRelease()
    {
        const QString dir = markedFolder();
        // The states are collected here and checked after the recording, since a failed check
        // inside the lambda would leave only the lambda.
        bool openWhileHeld = true;
        bool openAfterRelease = true;
        const Samples out = capture({dir.toStdString()}, [&](CardSoundPlayer &s) {
            s.holdDevice(true);
            // Value 14 is the pair of 2 and 25 gives the alert, so the sounds expected below are
            // 1, 2, 3 and the alert.
            for (int value : {1, 14, 3, 25}) {
                s.play(value);
                openWhileHeld = openWhileHeld && s.isDeviceOpen();
            }
            s.holdDevice(false);
            // Closed in the background, promptly.
            openAfterRelease = !QTest::qWaitFor([&] { return !s.isDeviceOpen(); }, 500);
        });
        QVERIFY(openWhileHeld);
        QVERIFY(!openAfterRelease);

        qsizetype at = 0;
        qsizetype expectedSound = 0;
        for (const Samples &expected : {markedSamples(1, 3001), markedSamples(2, 3002), markedSamples(3, 3003),
                                        CardSoundPlayer::alertSamples()}) {
            at = findSamples(out, expected, at);
            QVERIFY2(at >= 0, "a pick is missing or out of order");
            // Moving past the whole sound before the next search means that the picks may not
            // overlap.
            at += qsizetype(expected.size());
            expectedSound += nonZero(expected);
        }
        QCOMPARE(nonZero(out), expectedSound);
    }

    void unheldPickClosesTheDevice()
    {
        const QString dir = markedFolder();
        useDisk();
        CardSoundPlayer sound({dir.toStdString()});
        // Building the player must not open the device by itself.
        QVERIFY(!sound.isDeviceOpen());
        sound.play(2);
        QTRY_VERIFY_WITH_TIMEOUT(!sound.isDeviceOpen(), 500);
        // A closed device writes nothing more. Nothing to wait for: an open one would have
        // written a buffer every 6 ms, so 100 ms would show it.
        const qint64 size = QFileInfo(m_output).size();
        QTest::qWait(100);
        QCOMPARE(QFileInfo(m_output).size(), size);
    }

    void pickOnALostDeviceReturnsWithoutWaitingForItsSound()
    {
        const QString dir = folder("lost");
        constexpr int frames = 2 * Rate; // 2 s; the device is lost well before its end
        // Written before the limit is set, because the limit holds for every file of the process
        // and this one, at over 350,000 bytes, is larger than it.
        QVERIFY(writeFile(dir + "/03.dat", wavOf(markedSamples(3, frames))));
        useDisk();
        // Not a whole number of buffers: the write that meets the limit is cut short.
        FileSizeLimit limit(64 * 1024 + 100);
        QVERIFY(limit.ok());
        CardSoundPlayer sound({dir.toStdString()});
        sound.holdDevice(true);
        QElapsedTimer timer;
        timer.start();
        sound.play(3);
        const qint64 elapsed = timer.elapsed();
        limit.lift();
        sound.holdDevice(false);
        // At four bytes a frame the limit comes after about 0.37 s of output. A file of exactly
        // this size shows that the device really was lost and not merely slow.
        QCOMPARE(QFileInfo(m_output).size(), 64 * 1024 + 100);
        // Waiting for the whole sound would take 2 s, so staying under one second shows that the
        // pick gave up.
        QVERIFY2(elapsed < 1000, qPrintable(QStringLiteral("the pick took %1 ms").arg(elapsed)));
    }

    void lostDeviceIsOpenedAgainAtTheNextPick()
    {
        const QString dir = markedFolder();
        useDisk();
        FileSizeLimit limit(64 * 1024 + 100);
        QVERIFY(limit.ok());
        CardSoundPlayer sound({dir.toStdString()});
        sound.holdDevice(true); // silence runs into the file until the limit
        QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(m_output).size(), 64 * 1024 + 100, 5000);
        // The output is back (the headphones plugged in again); SDL itself never retries.
        limit.lift();
        // The file reaches its full size slightly before the failed write is noticed. A pick made
        // in between could still find the device marked as playing, so the test waits for SDL's
        // own mark.
        QTRY_VERIFY_WITH_TIMEOUT(noSdlDevicePlays(), 5000);
        sound.play(2);
        sound.holdDevice(false);
        // The environment still names the same file, so the device opened again writes where
        // m_output points.
        QVERIFY2(findSamples(readRawSamples(m_output), markedSamples(2, 3002)) >= 0,
                 "the pick after the loss was not played");
    }

    void leavesSigintAndSigtermToTheGame()
    {
        // Both signals start from the default action, which gives the comparison below a known
        // state whatever ran before.
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        useDisk();
        CardSoundPlayer sound({m_dir.path().toStdString()});
        sound.play(0); // starts SDL audio
        for (int signal : {SIGINT, SIGTERM}) {
            // With a null new action, sigaction changes nothing and only reports the handler in
            // force.
            struct sigaction action = {};
            QCOMPARE(sigaction(signal, nullptr, &action), 0);
            QVERIFY(action.sa_handler == SIG_DFL);
        }
    }
};

// The waiting checks need an event loop but no display, so a core application is enough.
QTEST_GUILESS_MAIN(TestCardSoundPlayer)
#include "tst_cardsoundplayer.moc"
