// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// The game's own PipeWire stream against a stand-in for libpipewire whose graph runs its
// cycles the way a desktop's may: steadily, stopping a while (suspended, or an output moved
// and not linked yet), stopping for good, or going away. The stand-in's speaker plays each
// cycle's buffer a fixed delay after the cycle, timed frame by frame, so a pick that
// returns before its sound has been heard to the end, or a sound cut short by the next,
// shows.
#include "sound/pipewiredevice.h"
#include "sound/pipewirelibrary.h"
#include "support/speakertimeline.h"

#include <QTest>

#include <condition_variable>
#include <cstdarg>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono;
using namespace SpeakerTimeline;
using DeviceFormat::Channels;
using DeviceFormat::Rate;

namespace {

// How the stand-in graph runs: one cycle of the stream's quantum after another; at cycle
// `stopAfter` it stops asking for `stopMs`, and at cycle `lostAfter` the server goes away.
struct Cycles
{
    int stopAfter = -1;
    int stopMs = 0;
    int lostAfter = -1;
};

// What the graph adds between a cycle and its buffer reaching the speaker.
constexpr int DelayFrames = 512;

Clock::duration framesTime(long long frames)
{
    return duration_cast<Clock::duration>(duration<double>(double(frames) / Rate));
}

using Properties = std::map<std::string, std::string>;

// One stream the game made, and the graph cycle that drives it once connected.
class FakeStream
{
public:
    explicit FakeStream(const Properties &properties)
    {
        const auto asked = properties.find(PW_KEY_NODE_LATENCY);
        if (asked != properties.end())
            latency = asked->second;
        // The quantum the stream asked for, as the graph grants it.
        m_quantum = asked != properties.end() ? std::stoi(asked->second) : 1024;
        // The server offers more room than a cycle asks for.
        m_memory.assign(std::size_t(m_quantum) * 4 * Channels, 0);
        m_data.maxsize = std::uint32_t(m_memory.size() * sizeof(std::int16_t));
        m_data.data = m_memory.data();
        m_data.chunk = &m_chunk;
        m_spaBuffer.n_datas = 1;
        m_spaBuffer.datas = &m_data;
        m_buffer.buffer = &m_spaBuffer;
        m_buffer.requested = std::uint64_t(m_quantum);
    }
    ~FakeStream() { destroy(); }
    FakeStream(const FakeStream &) = delete;
    FakeStream &operator=(const FakeStream &) = delete;

    std::string latency; // node.latency, as asked
    const pw_stream_events *events = nullptr;
    void *data = nullptr;
    std::atomic<bool> destroyed{false};

    void connect(Cycles cycles)
    {
        m_thread = std::thread([this, cycles] { run(cycles); });
    }
    void destroy()
    {
        {
            const std::lock_guard guard(m_stateMutex);
            m_closing = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        destroyed = true;
    }

    // Called by the game's process callback, on the cycle's thread.
    pw_buffer *dequeue() { return &m_buffer; }
    void queue(const pw_buffer *buffer)
    {
        const spa_data &filled = buffer->buffer->datas[0];
        const auto *samples = static_cast<const std::int16_t *>(filled.data);
        const std::lock_guard guard(m_heardMutex);
        m_heard.push_back({m_cycleAt + framesTime(DelayFrames),
                           std::vector<std::int16_t>(samples, samples + filled.chunk->size / sizeof(std::int16_t))});
    }
    void time(pw_time *time) const
    {
        *time = {};
        time->now = duration_cast<nanoseconds>(m_cycleAt.time_since_epoch()).count();
        time->rate = {1, std::uint32_t(Rate)};
        time->delay = DelayFrames;
    }

    std::vector<Heard> heard() const
    {
        const std::lock_guard guard(m_heardMutex);
        return m_heard;
    }

private:
    void state(pw_stream_state from, pw_stream_state to, const char *error = nullptr)
    {
        events->state_changed(data, from, to, error);
    }

    void run(Cycles cycles)
    {
        state(PW_STREAM_STATE_UNCONNECTED, PW_STREAM_STATE_CONNECTING);
        state(PW_STREAM_STATE_CONNECTING, PW_STREAM_STATE_PAUSED);
        state(PW_STREAM_STATE_PAUSED, PW_STREAM_STATE_STREAMING);
        auto next = Clock::now();
        for (int cycle = 0;; ++cycle) {
            {
                std::unique_lock lock(m_stateMutex);
                if (m_wake.wait_until(lock, next, [this] { return m_closing; }))
                    return;
                if (cycle == cycles.lostAfter) {
                    lock.unlock();
                    state(PW_STREAM_STATE_STREAMING, PW_STREAM_STATE_UNCONNECTED, "the server went away");
                    return;
                }
                if (cycle == cycles.stopAfter) {
                    if (m_wake.wait_for(lock, milliseconds(cycles.stopMs), [this] { return m_closing; }))
                        return;
                    next = Clock::now();
                }
            }
            m_cycleAt = next;
            events->process(data);
            next += framesTime(m_quantum);
        }
    }

    int m_quantum;
    std::vector<std::int16_t> m_memory;
    spa_chunk m_chunk{};
    spa_data m_data{};
    spa_buffer m_spaBuffer{};
    pw_buffer m_buffer{};
    Clock::time_point m_cycleAt;

    std::mutex m_stateMutex;
    std::condition_variable m_wake;
    bool m_closing = false;
    mutable std::mutex m_heardMutex;
    std::vector<Heard> m_heard;
    std::thread m_thread;
};

// The stand-in for libpipewire: its functions are plain functions, so the test's cycles
// and the streams made live here.
namespace Fake {
struct Graph
{
    Cycles cycles;
    bool serverUp = true;
    std::vector<std::unique_ptr<Properties>> properties;
    std::vector<std::unique_ptr<FakeStream>> streams; // destroyed ones stay for their record
};
Graph &graph()
{
    static Graph all;
    return all;
}

FakeStream *stream(pw_stream *stream)
{
    return reinterpret_cast<FakeStream *>(stream);
}

// Handles the game only passes back: one object each will do.
char loopObject, contextObject, coreObject, mainLoopObject;

void init(int *, char ***) {}
pw_thread_loop *threadLoopNew(const char *, const spa_dict *)
{
    return reinterpret_cast<pw_thread_loop *>(&loopObject);
}
void threadLoopDestroy(pw_thread_loop *) {}
int threadLoopStart(pw_thread_loop *)
{
    return 0;
}
void threadLoopStop(pw_thread_loop *) {}
void threadLoopLock(pw_thread_loop *) {}
void threadLoopUnlock(pw_thread_loop *) {}
pw_loop *threadLoopGetLoop(pw_thread_loop *)
{
    return reinterpret_cast<pw_loop *>(&mainLoopObject);
}
pw_properties *propertiesNew(const char *key, ...)
{
    auto properties = std::make_unique<Properties>();
    va_list rest;
    va_start(rest, key);
    for (; key; key = va_arg(rest, const char *))
        (*properties)[key] = va_arg(rest, const char *);
    va_end(rest);
    graph().properties.push_back(std::move(properties));
    return reinterpret_cast<pw_properties *>(graph().properties.back().get());
}
pw_context *contextNew(pw_loop *, pw_properties *, size_t)
{
    return reinterpret_cast<pw_context *>(&contextObject);
}
void contextDestroy(pw_context *) {}
pw_core *contextConnect(pw_context *, pw_properties *, size_t)
{
    return graph().serverUp ? reinterpret_cast<pw_core *>(&coreObject) : nullptr;
}
int coreDisconnect(pw_core *)
{
    return 0;
}
pw_stream *streamNew(pw_core *, const char *, pw_properties *properties)
{
    graph().streams.push_back(std::make_unique<FakeStream>(*reinterpret_cast<Properties *>(properties)));
    return reinterpret_cast<pw_stream *>(graph().streams.back().get());
}
void streamAddListener(pw_stream *s, spa_hook *, const pw_stream_events *events, void *data)
{
    stream(s)->events = events;
    stream(s)->data = data;
}
int streamConnect(pw_stream *s, pw_direction, uint32_t, pw_stream_flags, const spa_pod **, uint32_t)
{
    stream(s)->connect(graph().cycles);
    return 0;
}
void streamDestroy(pw_stream *s)
{
    stream(s)->destroy();
}
pw_buffer *streamDequeueBuffer(pw_stream *s)
{
    return stream(s)->dequeue();
}
int streamQueueBuffer(pw_stream *s, pw_buffer *buffer)
{
    stream(s)->queue(buffer);
    return 0;
}
int streamGetTimeN(pw_stream *s, pw_time *time, size_t)
{
    stream(s)->time(time);
    return 0;
}

const PipeWire *library()
{
    static const PipeWire pw{
        .init = &init,
        .threadLoopNew = &threadLoopNew,
        .threadLoopDestroy = &threadLoopDestroy,
        .threadLoopStart = &threadLoopStart,
        .threadLoopStop = &threadLoopStop,
        .threadLoopLock = &threadLoopLock,
        .threadLoopUnlock = &threadLoopUnlock,
        .threadLoopGetLoop = &threadLoopGetLoop,
        .propertiesNew = &propertiesNew,
        .contextNew = &contextNew,
        .contextDestroy = &contextDestroy,
        .contextConnect = &contextConnect,
        .coreDisconnect = &coreDisconnect,
        .streamNew = &streamNew,
        .streamAddListener = &streamAddListener,
        .streamConnect = &streamConnect,
        .streamDestroy = &streamDestroy,
        .streamDequeueBuffer = &streamDequeueBuffer,
        .streamQueueBuffer = &streamQueueBuffer,
        .streamGetTimeN = &streamGetTimeN,
    };
    return &pw;
}
} // namespace Fake

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return duration<double, std::milli>(to - from).count();
}

} // namespace

Q_DECLARE_METATYPE(Cycles)

class TestPipeWireDevice : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Fake::graph().cycles = {};
        Fake::graph().serverUp = true;
        Fake::graph().streams.clear();
        Fake::graph().properties.clear();
    }

    // Picks made back to back: each sound is heard whole, in order, and its pick returns
    // once it has been heard to its end, and soon after. A graph that stops a while (the
    // output not linked yet at the first pick, or a hiccup mid-sound) delays the sound; it
    // never cuts it, and the next sound never starts over it.
    void eachSoundHeardWholeBeforeItsPickReturns_data()
    {
        QTest::addColumn<Cycles>("cycles");
        QTest::newRow("steady cycles") << Cycles{};
        QTest::newRow("not asked at first") << Cycles{.stopAfter = 0, .stopMs = 200};
        QTest::newRow("stops mid-sound") << Cycles{.stopAfter = 20, .stopMs = 300};
        QTest::newRow("stops mid-sound for longer than the sound") << Cycles{.stopAfter = 20, .stopMs = 1500};
    }
    void eachSoundHeardWholeBeforeItsPickReturns()
    {
        QFETCH(Cycles, cycles);
        Fake::graph().cycles = cycles;
        const std::vector<DeviceFormat::Samples> sounds = {marked(1, 300), marked(2, 170), marked(3, 260)};
        std::vector<Clock::time_point> returned;
        {
            PipeWireDevice device(0, &Fake::library);
            QVERIFY(device.open());
            for (const auto &sound : sounds) {
                device.play(sound);
                returned.push_back(Clock::now());
            }
        }
        QCOMPARE(Fake::graph().streams.size(), std::size_t(1));
        const std::vector<Run> runs = runsIn(Fake::graph().streams.front()->heard());
        QCOMPARE(runs.size(), sounds.size());
        for (std::size_t i = 0; i < sounds.size(); ++i) {
            QCOMPARE(runs[i].mark, std::int16_t(i + 1));
            QCOMPARE(runs[i].frames, sounds[i].size() / Channels);
            const double late = msBetween(runs[i].to, returned[i]);
            QVERIFY2(late >= -0.5,
                     qPrintable(QStringLiteral("pick %1 returned %2 ms before its sound had been heard to the end")
                                    .arg(i + 1)
                                    .arg(-late)));
            QVERIFY2(late <= 40,
                     qPrintable(QStringLiteral("pick %1 returned %2 ms after its sound").arg(i + 1).arg(late)));
        }
    }

    // The small quantum is asked for only while the stream is open: closing it, at the
    // game's end, takes the stream away, and the graph's quantum with it.
    void quantumAskedOnlyWhileOpen_data()
    {
        QTest::addColumn<int>("named"); // 0: the device's own
        QTest::addColumn<QString>("asked");
        QTest::newRow("the device's own") << 0 << QStringLiteral("%1/%2").arg(PipeWireDevice::QuantumFrames).arg(Rate);
        QTest::newRow("named for measuring") << 1024 << QStringLiteral("1024/%1").arg(Rate);
    }
    void quantumAskedOnlyWhileOpen()
    {
        QFETCH(int, named);
        QFETCH(QString, asked);
        PipeWireDevice device(named, &Fake::library);
        QVERIFY(device.open());
        QCOMPARE(Fake::graph().streams.size(), std::size_t(1));
        const FakeStream &stream = *Fake::graph().streams.front();
        QCOMPARE(QString::fromStdString(stream.latency), asked);
        QVERIFY(!stream.destroyed);
        device.closeLater();
        QTRY_VERIFY_WITH_TIMEOUT(!device.isOpen(), 2000);
        QVERIFY(stream.destroyed);
    }

    // A pick never hangs: a server gone mid-sound ends it at once, and a graph that stops
    // asking for good, with no word of it, is waited out for a long hiccup's allowance and
    // then given up. Either way the next open() connects anew and plays there.
    void lostOrStalledStreamGivenUpThenReopened_data()
    {
        QTest::addColumn<Cycles>("cycles");
        QTest::addColumn<int>("soundMs");
        QTest::addColumn<int>("atLeastMs"); // how long the pick takes
        QTest::addColumn<int>("lessThanMs");
        QTest::newRow("the server gone mid-sound") << Cycles{.lostAfter = 20} << 2000 << 0 << 500;
        QTest::newRow("the graph stalled for good") << Cycles{.stopAfter = 10, .stopMs = 60'000} << 300 << 2000 << 3000;
    }
    void lostOrStalledStreamGivenUpThenReopened()
    {
        QFETCH(Cycles, cycles);
        QFETCH(int, soundMs);
        QFETCH(int, atLeastMs);
        QFETCH(int, lessThanMs);
        Fake::graph().cycles = cycles;
        PipeWireDevice device(0, &Fake::library);
        QVERIFY(device.open());
        const auto unheard = marked(5, soundMs);
        const auto started = Clock::now();
        device.play(unheard);
        const double took = msBetween(started, Clock::now());
        QVERIFY2(took >= atLeastMs && took < lessThanMs, qPrintable(QStringLiteral("the pick took %1 ms").arg(took)));

        Fake::graph().cycles = {};
        QVERIFY(device.open());
        QCOMPARE(Fake::graph().streams.size(), std::size_t(2));
        QVERIFY(Fake::graph().streams.front()->destroyed);
        const auto next = marked(6, 100);
        device.play(next);
        const std::vector<Run> runs = runsIn(Fake::graph().streams.back()->heard());
        QCOMPARE(runs.size(), std::size_t(1));
        QCOMPARE(runs.front().mark, std::int16_t(6));
        QCOMPARE(runs.front().frames, next.size() / Channels);
    }

    // No server answering: open() says so at once, so the game can choose SDL without
    // holding up the first pick, and a pick plays nothing.
    void noServerFailsAtOnce()
    {
        Fake::graph().serverUp = false;
        PipeWireDevice device(0, &Fake::library);
        const auto started = Clock::now();
        QVERIFY(!device.open());
        QVERIFY(!device.isOpen());
        const auto unheard = marked(5, 500);
        device.play(unheard);
        const double took = msBetween(started, Clock::now());
        QVERIFY2(took < 100, qPrintable(QStringLiteral("took %1 ms").arg(took)));
        QVERIFY(Fake::graph().streams.empty());
    }
};

QTEST_GUILESS_MAIN(TestPipeWireDevice)
#include "tst_pipewiredevice.moc"
