// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// The output device's blocking playback against a stand-in for SDL whose "server" pulls
// buffers the way a desktop's sound server may: one at a time, several at once, or not at
// all for a while (re-linking after its quantum changed), then in bursts. What the stand-in
// plays is timed frame by frame, so a pick that returns before its sound has been heard to
// the end, or a sound cut or overlapped, shows.
#include "sound/sdlaudiodevice.h"
#include "sound/sdllibrary.h"
#include "sound/soundoutput.h"
#include "support/speakertimeline.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using namespace std::chrono;
using namespace SpeakerTimeline;
using DeviceFormat::Channels;
using DeviceFormat::Rate;

namespace {

// How the stand-in server pulls: `burst` buffers each time it wakes, once every `burst`
// buffers' time; after `pauseAfter` buffers it stops for `pauseMs` (neither pulling nor
// playing), then goes on pulling `burstAfter` at a time.
struct Pace
{
    int burst = 1;
    int pauseAfter = -1;
    int pauseMs = 0;
    int burstAfter = 1;
};

class FakeServer
{
public:
    FakeServer(const SDL_AudioSpec &spec, Pace pace)
        : m_spec(spec)
        , m_pace(pace)
    {
        m_thread = std::thread([this] { run(); });
    }
    ~FakeServer()
    {
        {
            const std::lock_guard guard(m_stateMutex);
            m_closing = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    FakeServer(const FakeServer &) = delete;
    FakeServer &operator=(const FakeServer &) = delete;

    std::mutex audioLock; // SDL's device lock: held around each callback
    std::atomic<bool> paused{true};

    int bufferFrames() const { return m_spec.samples; }

    std::vector<Heard> heard() const
    {
        const std::lock_guard guard(m_stateMutex);
        return m_heard;
    }

private:
    duration<double> buffers(int n) const { return duration<double>(double(n) * m_spec.samples / Rate); }

    void run()
    {
        // When the last frame queued at the speaker will have been heard: a FIFO played in
        // real time, which plays silence of its own, without taking any, while it is empty.
        Clock::time_point speakerFreeAt = Clock::now();
        int pulled = 0;
        int burst = m_pace.burst;
        std::unique_lock state(m_stateMutex);
        while (!m_closing) {
            if (pulled == m_pace.pauseAfter) {
                ++pulled;
                m_wake.wait_for(state, milliseconds(m_pace.pauseMs), [this] { return m_closing; });
                burst = m_pace.burstAfter;
                speakerFreeAt = std::max(speakerFreeAt, Clock::now());
                continue;
            }
            const auto wakeAt = Clock::now();
            // Tops its queue up to `burst` buffers: several in a row once it has run down.
            while (speakerFreeAt - Clock::now() < buffers(burst) - buffers(1) / 2) {
                std::vector<std::int16_t> buffer(std::size_t(m_spec.samples) * Channels, 0);
                if (!paused) {
                    const std::lock_guard audio(audioLock);
                    m_spec.callback(m_spec.userdata, reinterpret_cast<Uint8 *>(buffer.data()),
                                    int(buffer.size() * sizeof(std::int16_t)));
                }
                const auto at = std::max(speakerFreeAt, Clock::now());
                speakerFreeAt = at + duration_cast<Clock::duration>(buffers(1));
                m_heard.push_back({at, std::move(buffer)});
                ++pulled;
                if (pulled == m_pace.pauseAfter)
                    break;
            }
            m_wake.wait_until(state, wakeAt + duration_cast<Clock::duration>(buffers(burst)),
                              [this] { return m_closing; });
        }
    }

    SDL_AudioSpec m_spec;
    Pace m_pace;
    mutable std::mutex m_stateMutex;
    std::condition_variable m_wake;
    bool m_closing = false;
    std::vector<Heard> m_heard;
    std::thread m_thread;
};

// The stand-in for SDL: its functions are plain functions, so the row's pace and the open
// devices live here.
namespace Fake {
struct Devices
{
    Pace pace;
    std::mutex mutex;
    std::vector<std::unique_ptr<FakeServer>> servers; // by id - 1; closed ones stay for their record
    std::vector<bool> closed;
};
Devices &devices()
{
    static Devices all;
    return all;
}

FakeServer &device(SDL_AudioDeviceID id)
{
    const std::lock_guard guard(devices().mutex);
    return *devices().servers.at(id - 1);
}

SDL_bool setHint(const char *, const char *, SDL_HintPriority)
{
    return SDL_TRUE;
}
int init(Uint32)
{
    return 0;
}
void quit(Uint32) {}
SDL_AudioDeviceID open(const char *, int, const SDL_AudioSpec *want, SDL_AudioSpec *, int)
{
    Devices &all = devices();
    const std::lock_guard guard(all.mutex);
    all.servers.push_back(std::make_unique<FakeServer>(*want, all.pace));
    all.closed.push_back(false);
    return SDL_AudioDeviceID(all.servers.size());
}
void close(SDL_AudioDeviceID id)
{
    // Stops its server for good; what it played is kept.
    Devices &all = devices();
    const std::lock_guard guard(all.mutex);
    all.closed.at(id - 1) = true;
    all.servers.at(id - 1)->paused = true;
}
void pause(SDL_AudioDeviceID id, int on)
{
    device(id).paused = on != 0;
}
void lock(SDL_AudioDeviceID id)
{
    device(id).audioLock.lock();
}
void unlock(SDL_AudioDeviceID id)
{
    device(id).audioLock.unlock();
}
SDL_AudioStatus status(SDL_AudioDeviceID id)
{
    Devices &all = devices();
    const std::lock_guard guard(all.mutex);
    if (all.closed.at(id - 1))
        return SDL_AUDIO_STOPPED;
    return all.servers.at(id - 1)->paused ? SDL_AUDIO_PAUSED : SDL_AUDIO_PLAYING;
}
const char *driver()
{
    return "fake";
}

const Sdl *library()
{
    static const Sdl sdl = [] {
        Sdl s{};
        s.SetHintWithPriority = &setHint;
        s.InitSubSystem = &init;
        s.QuitSubSystem = &quit;
        s.OpenAudioDevice = &open;
        s.CloseAudioDevice = &close;
        s.PauseAudioDevice = &pause;
        s.LockAudioDevice = &lock;
        s.UnlockAudioDevice = &unlock;
        s.GetAudioDeviceStatus = &status;
        s.GetCurrentAudioDriver = &driver;
        return s;
    }();
    return &sdl;
}
} // namespace Fake

} // namespace

Q_DECLARE_METATYPE(Pace)

class TestSdlAudioDevice : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Fake::Devices &all = Fake::devices();
        all.pace = {};
        all.servers.clear();
        all.closed.clear();
    }

    // Picks made back to back, as a quick player's clicks queue up during a sound: each is
    // heard whole, in order, on its own, and each pick returns only once its sound has been
    // heard to its end, and soon after.
    void eachPickHeardWholeBeforeItReturns_data()
    {
        QTest::addColumn<Pace>("pace");
        QTest::newRow("one buffer at a time") << Pace{};
        QTest::newRow("four buffers at a time") << Pace{.burst = 4, .burstAfter = 4};
        QTest::newRow("stops mid-sound, then four at a time") << Pace{.pauseAfter = 30, .pauseMs = 60, .burstAfter = 4};
        QTest::newRow("stops mid-sound, then eight at a time")
            << Pace{.pauseAfter = 30, .pauseMs = 60, .burstAfter = 8};
        QTest::newRow("four at a time, stops, then one") << Pace{.burst = 4, .pauseAfter = 50, .pauseMs = 80};
    }
    void eachPickHeardWholeBeforeItReturns()
    {
        QFETCH(Pace, pace);
        Fake::devices().pace = pace;
        const std::vector<DeviceFormat::Samples> sounds = {marked(1, 300), marked(2, 170), marked(3, 260),
                                                           marked(4, 120)};
        std::vector<Clock::time_point> returned;
        {
            SdlAudioDevice device(&Fake::library);
            QVERIFY(device.start());
            QVERIFY(device.open());
            for (const auto &sound : sounds) {
                device.play(sound);
                returned.push_back(Clock::now());
            }
            // The speaker pulls 100 ms more after the last pick returned: a sound played
            // again, or late, would be in them.
            const FakeServer &speaker = Fake::device(1);
            const std::size_t pulled = speaker.heard().size();
            const std::size_t more = std::size_t(Rate / 10 / speaker.bufferFrames()) + 1;
            QTRY_VERIFY(speaker.heard().size() >= pulled + more);
        }
        QCOMPARE(Fake::devices().servers.size(), std::size_t(1));
        const std::vector<Run> runs = runsIn(Fake::devices().servers.front()->heard());
        QCOMPARE(runs.size(), sounds.size());
        const int buffer = DeviceFormat::bufferFramesFor("fake");
        for (std::size_t i = 0; i < sounds.size(); ++i) {
            const Run &run = runs[i];
            QCOMPARE(run.mark, std::int16_t(i + 1));
            QCOMPARE(run.frames, sounds[i].size() / Channels);
            const double early = duration<double, std::milli>(run.to - returned[i]).count();
            QVERIFY2(early <= 0.5,
                     qPrintable(QStringLiteral("pick %1 returned %2 ms before its sound had been heard to the end")
                                    .arg(i + 1)
                                    .arg(early)));
            // Past its end: one buffer the device may still hold, and the wake-ups.
            const double late = -early - 1000.0 * buffer / Rate;
            QVERIFY2(late <= 40,
                     qPrintable(
                         QStringLiteral("pick %1 returned %2 ms after its sound and a buffer").arg(i + 1).arg(late)));
        }
    }

    // A size named for measuring is asked of SDL; anything else leaves the driver's own.
    void bufferSizeNamedForMeasuring_data()
    {
        QTest::addColumn<QByteArray>("named"); // null: not set
        QTest::addColumn<int>("asked");
        const int own = DeviceFormat::bufferFramesFor("fake");
        QTest::newRow("not named") << QByteArray() << own;
        QTest::newRow("512") << QByteArray("512") << 512;
        QTest::newRow("64, the smallest") << QByteArray("64") << 64;
        QTest::newRow("8192, the largest") << QByteArray("8192") << 8192;
        QTest::newRow("32, too small") << QByteArray("32") << own;
        QTest::newRow("16384, too large") << QByteArray("16384") << own;
        QTest::newRow("not a power of two") << QByteArray("500") << own;
        QTest::newRow("past any int") << QByteArray("4294967808") << own;
        QTest::newRow("a number and more") << QByteArray("512ms") << own;
        QTest::newRow("signed") << QByteArray("+512") << own;
        QTest::newRow("empty") << QByteArray("") << own;
    }
    void bufferSizeNamedForMeasuring()
    {
        QFETCH(QByteArray, named);
        QFETCH(int, asked);
        constexpr const char *Name = "ZELBO_AUDIO_BUFFER_FRAMES";
        if (named.isNull())
            qunsetenv(Name);
        else
            qputenv(Name, named);
        const auto unset = qScopeGuard([&] { qunsetenv(Name); }); // the next tests get the driver's own
        SdlAudioDevice device(&Fake::library);
        QVERIFY(device.start());
        QVERIFY(device.open());
        QCOMPARE(Fake::devices().servers.size(), std::size_t(1));
        QCOMPARE(Fake::devices().servers.front()->bufferFrames(), asked);
    }

    // A server that stops pulling for good (gone without SDL noticing) must not hang the
    // game: the pick gives up, and the next one opens a device anew.
    void silentDeviceGivenUpThenReopened()
    {
        Fake::devices().pace = {.pauseAfter = 10, .pauseMs = 60'000};
        SdlAudioDevice device(&Fake::library);
        QVERIFY(device.start());
        QVERIFY(device.open());
        const auto sound = marked(5, 2000);
        const auto started = Clock::now();
        device.play(sound);
        const auto took = duration<double, std::milli>(Clock::now() - started).count();
        QVERIFY2(took < 1000, qPrintable(QStringLiteral("the pick took %1 ms").arg(took)));
        Fake::devices().pace = {};
        QVERIFY(device.open());
        const auto next = marked(6, 100);
        device.play(next);
        QCOMPARE(Fake::devices().servers.size(), std::size_t(2));
        const std::vector<Run> runs = runsIn(Fake::devices().servers.back()->heard());
        QCOMPARE(runs.size(), std::size_t(1));
        QCOMPARE(runs.front().mark, std::int16_t(6));
        QCOMPARE(runs.front().frames, next.size() / Channels);
    }

    // A desktop with no PipeWire (or one that does not answer) plays through SDL, and finds
    // that out at once, so the first pick is not held up.
    void noPipeWireServerPlaysThroughSdl()
    {
        QTemporaryDir noServer;
        QVERIFY(noServer.isValid());
        const std::array<QByteArray, 4> names{"SDL_AUDIODRIVER", "PIPEWIRE_REMOTE", "PIPEWIRE_RUNTIME_DIR",
                                              "XDG_RUNTIME_DIR"};
        QList<std::optional<QByteArray>> saved;
        for (const QByteArray &name : names)
            saved << (qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        const auto restore = qScopeGuard([&] {
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (const auto &value = saved[qsizetype(i)])
                    qputenv(names[i], *value);
                else
                    qunsetenv(names[i]);
            }
        });
        qunsetenv("SDL_AUDIODRIVER");
        qunsetenv("PIPEWIRE_REMOTE");
        qputenv("PIPEWIRE_RUNTIME_DIR", QFile::encodeName(noServer.path()));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(noServer.path()));

        SoundOutput output(&Fake::library);
        const auto started = Clock::now();
        QVERIFY(output.start());
        QVERIFY(output.open());
        const auto took = duration<double, std::milli>(Clock::now() - started).count();
        QVERIFY2(took < 500, qPrintable(QStringLiteral("choosing took %1 ms").arg(took)));
        QVERIFY(!output.isPipeWire());
        const auto sound = marked(7, 100);
        output.play(sound);
        QCOMPARE(Fake::devices().servers.size(), std::size_t(1));
        const std::vector<Run> runs = runsIn(Fake::devices().servers.front()->heard());
        QCOMPARE(runs.size(), std::size_t(1));
        QCOMPARE(runs.front().frames, sound.size() / Channels);
    }
};

QTEST_GUILESS_MAIN(TestSdlAudioDevice)
#include "tst_sdlaudiodevice.moc"
