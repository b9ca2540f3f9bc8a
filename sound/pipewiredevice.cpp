// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "pipewiredevice.h"

#include "sound/pipewirelibrary.h"

#include <spa/param/audio/format-utils.h>
#include <spa/utils/result.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

using DeviceFormat::Channels;

namespace {

constexpr std::uint32_t FrameBytes = Channels * sizeof(std::int16_t);

// PipeWire's clock, CLOCK_MONOTONIC, is steady_clock's on Linux.
std::int64_t monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t framesNs(std::uint64_t frames)
{
    return std::int64_t(frames * 1'000'000'000ull / DeviceFormat::Rate);
}

} // namespace

// One connection and its stream, made at open() and undone at close. The thread loop runs
// the connection's events; the stream's process callback runs on the connection's data
// thread, which the server wakes each cycle.
struct PipeWireDevice::Stream
{
    const PipeWire *pw;
    PipeWireDevice *device;
    pw_thread_loop *loop = nullptr;
    pw_context *context = nullptr;
    pw_core *core = nullptr;
    pw_stream *stream = nullptr;
    spa_hook listener{};
    pw_stream_events events{};
    std::atomic<int> state{PW_STREAM_STATE_UNCONNECTED};

    Stream(const PipeWire *library, PipeWireDevice *owner)
        : pw(library)
        , device(owner)
    {
    }
    ~Stream()
    {
        if (!loop)
            return;
        pw->threadLoopLock(loop);
        if (stream)
            pw->streamDestroy(stream);
        if (core)
            pw->coreDisconnect(core);
        pw->threadLoopUnlock(loop);
        pw->threadLoopStop(loop);
        if (context)
            pw->contextDestroy(context);
        pw->threadLoopDestroy(loop);
    }
    Stream(const Stream &) = delete;
    Stream &operator=(const Stream &) = delete;
};

PipeWireDevice::PipeWireDevice(int quantumFrames, const PipeWire *(*library)())
    : m_library(library ? library : &PipeWire::get)
    , m_quantumFrames(quantumFrames > 0 ? quantumFrames : QuantumFrames)
{
}

PipeWireDevice::~PipeWireDevice()
{
    closeNow();
}

void PipeWireDevice::onStateChanged(void *data, int /*old*/, int state, const char * /*error*/)
{
    auto *stream = static_cast<Stream *>(data);
    stream->state = state;
    // Gone from under us: the server quit, or the stream failed.
    if (state == PW_STREAM_STATE_ERROR || state == PW_STREAM_STATE_UNCONNECTED)
        stream->device->m_lost = true;
}

void PipeWireDevice::onProcess(void *data)
{
    auto *stream = static_cast<Stream *>(data);
    stream->device->process(stream->stream);
}

// On the server's real-time thread, once a cycle: the next frames of the playing sound,
// silence after it.
void PipeWireDevice::process(pw_stream *stream)
{
    pw_buffer *buffer = m_pw->streamDequeueBuffer(stream);
    if (!buffer)
        return;
    spa_data &data = buffer->buffer->datas[0];
    auto *out = static_cast<std::int16_t *>(data.data);
    if (!out)
        return;
    std::uint64_t frames = data.maxsize / FrameBytes;
    if (buffer->requested > 0)
        frames = std::min(frames, buffer->requested);

    if (const DeviceFormat::Samples *next = m_next.exchange(nullptr, std::memory_order_acquire)) {
        m_playing = next;
        m_gains = m_nextGains;
        m_position = 0;
    }
    std::size_t n = 0; // samples of the sound in this buffer
    if (m_playing) {
        n = std::min(std::size_t(frames) * Channels, m_playing->size() - m_position);
        PanLaw::copyPlaced(m_playing->data() + m_position, out, n, m_gains);
        m_position += n;
        if (m_position == m_playing->size()) {
            // Its last frame is heard once the graph's delay has passed after this cycle.
            pw_time time{};
            std::int64_t delayNs = 0;
            std::int64_t cycleNs = monotonicNs();
            if (m_pw->streamGetTimeN(stream, &time, sizeof time) == 0) {
                if (time.rate.denom > 0 && time.delay > 0)
                    delayNs = time.delay * 1'000'000'000LL * time.rate.num / time.rate.denom;
                delayNs += framesNs(time.buffered);
                if (time.now > 0)
                    cycleNs = time.now;
            }
            m_endsAtNs = cycleNs + delayNs + framesNs(n / Channels);
            m_playing = nullptr;
            m_ended.release();
        }
    }
    std::memset(out + n, 0, (std::size_t(frames) * Channels - n) * sizeof(std::int16_t));
    data.chunk->offset = 0;
    data.chunk->stride = std::int32_t(FrameBytes);
    data.chunk->size = std::uint32_t(frames) * FrameBytes;
    m_pw->streamQueueBuffer(stream, buffer);
}

void PipeWireDevice::joinCloser()
{
    if (m_closer.joinable())
        m_closer.join();
}

void PipeWireDevice::closeNow()
{
    joinCloser();
    m_stream.reset();
    m_playing = nullptr;
    m_next = nullptr;
    m_open = false;
}

void PipeWireDevice::closeLater()
{
    if (!m_stream)
        return;
    joinCloser();
    m_closer = std::thread([this, stream = std::move(m_stream)]() mutable {
        stream.reset();
        m_open = false;
    });
}

bool PipeWireDevice::open()
{
    joinCloser();
    // A lost stream is given up, so the pick finds whatever server is there now.
    if (m_stream && m_lost)
        closeNow();
    if (m_stream)
        return true;
    if (!m_pw)
        m_pw = m_library();
    if (!m_pw)
        return false;
    m_lost = false;
    m_playing = nullptr;
    m_next = nullptr;
    (void)m_ended.try_acquire();

    auto stream = std::make_unique<Stream>(m_pw, this);
    stream->loop = m_pw->threadLoopNew("zelbo-sound", nullptr);
    if (!stream->loop)
        return false;
    // The real-time client setup, as audio players use: its data thread asks for real-time
    // priority, so a busy desktop does not make it miss the server's cycle.
    stream->context = m_pw->contextNew(m_pw->threadLoopGetLoop(stream->loop),
                                       m_pw->propertiesNew(PW_KEY_CONFIG_NAME, "client-rt.conf", nullptr), 0);
    if (!stream->context || m_pw->threadLoopStart(stream->loop) < 0)
        return false;
    stream->events.version = PW_VERSION_STREAM_EVENTS;
    stream->events.state_changed = [](void *data, pw_stream_state old, pw_stream_state state, const char *error) {
        onStateChanged(data, old, state, error);
    };
    stream->events.process = &PipeWireDevice::onProcess;

    std::array<std::uint8_t, 1024> podBuffer{};
    spa_pod_builder builder{};
    spa_pod_builder_init(&builder, podBuffer.data(), std::uint32_t(podBuffer.size()));
    spa_audio_info_raw format{};
    format.format = SPA_AUDIO_FORMAT_S16;
    format.rate = std::uint32_t(DeviceFormat::Rate);
    format.channels = std::uint32_t(Channels);
    format.position[0] = SPA_AUDIO_CHANNEL_FL;
    format.position[1] = SPA_AUDIO_CHANNEL_FR;
    std::array<const spa_pod *, 1> params{spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &format)};

    m_stream = std::move(stream);
    Stream &s = *m_stream;
    m_pw->threadLoopLock(s.loop);
    // No server answering fails here, at once.
    s.core = m_pw->contextConnect(s.context, nullptr, 0);
    if (s.core) {
        const std::string latency = std::to_string(m_quantumFrames) + "/" + std::to_string(DeviceFormat::Rate);
        // The stream owns its properties, made or not.
        s.stream = m_pw->streamNew(s.core, "Zelbo",
                                   m_pw->propertiesNew(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback",
                                                       PW_KEY_MEDIA_ROLE, "Game", PW_KEY_APP_NAME, "Zelbo",
                                                       PW_KEY_NODE_LATENCY, latency.c_str(), nullptr));
    }
    if (s.stream)
        m_pw->streamAddListener(s.stream, &s.listener, &s.events, &s);
    bool ready = false;
    if (s.stream
        && m_pw->streamConnect(s.stream, PW_DIRECTION_OUTPUT, PW_ID_ANY,
                               pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS
                                               | PW_STREAM_FLAG_RT_PROCESS),
                               params.data(), std::uint32_t(params.size()))
               == 0) {
        // Linked to an output, or failed; a server that does not say in 2 s is taken as none.
        for (int waited = 0; waited < 200; ++waited) {
            const int state = s.state;
            if (state == PW_STREAM_STATE_STREAMING || state == PW_STREAM_STATE_PAUSED) {
                ready = true;
                break;
            }
            if (m_lost)
                break;
            m_pw->threadLoopUnlock(s.loop);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            m_pw->threadLoopLock(s.loop);
        }
    }
    m_pw->threadLoopUnlock(s.loop);
    if (!ready) {
        closeNow();
        return false;
    }
    m_open = true;
    return true;
}

void PipeWireDevice::play(const DeviceFormat::Samples &sound, PanLaw::Gains gains)
{
    if (!m_stream || m_lost)
        return;
    (void)m_ended.try_acquire();
    m_nextGains = gains;
    m_next.store(&sound, std::memory_order_release);

    const auto length = std::chrono::nanoseconds(framesNs(sound.size() / Channels));
    const auto started = Clock::now();
    // A server that stops asking for a while still plays the sound when it comes back; one
    // that never does must not hang the game.
    const auto deadline = started + length + std::chrono::seconds(2);
    bool done = false;
    while (!done && Clock::now() < deadline && !m_lost)
        done = m_ended.try_acquire_for(std::chrono::milliseconds(20));
    if (!done) {
        // Given up like a lost one; the stream goes first, so nothing reads the sound after.
        closeNow();
        return;
    }
    const auto endsAt = Clock::time_point(std::chrono::nanoseconds(m_endsAtNs.load()));
    // Never before its whole length has passed since the click.
    std::this_thread::sleep_until(std::max(endsAt, started + length));
}
