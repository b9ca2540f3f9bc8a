// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "sdlaudiodevice.h"

#include "sound/sdllibrary.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>

static_assert(std::is_same_v<SDL_AudioDeviceID, std::uint32_t> && std::is_same_v<Uint8, std::uint8_t>);

using DeviceFormat::Channels;

SdlAudioDevice::~SdlAudioDevice()
{
    closeNow();
    if (m_sdl)
        m_sdl->QuitSubSystem(SDL_INIT_AUDIO);
}

const Sdl *SdlAudioDevice::defaultLibrary()
{
    return Sdl::get();
}

const Sdl *SdlAudioDevice::start()
{
    if (m_sdl || m_startFailed)
        return m_sdl;
    const Sdl *library = m_library();
    if (!library) {
        m_startFailed = true;
        return nullptr;
    }
    // Ctrl-C and SIGTERM must still end the game.
    library->SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    // SDL tries its pulseaudio driver first. On a PipeWire desktop that stream goes
    // through PipeWire's PulseAudio front and runs dry now and then, where SDL's own
    // pipewire driver does not: so PipeWire first, then SDL's usual order. A driver the
    // player names in SDL_AUDIODRIVER wins over this hint.
    library->SetHintWithPriority(SDL_HINT_AUDIODRIVER, "pipewire", SDL_HINT_NORMAL);
    bool up = library->InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!up && library->SetHintWithPriority(SDL_HINT_AUDIODRIVER, nullptr, SDL_HINT_NORMAL))
        up = library->InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!up) {
        m_startFailed = true;
        return nullptr;
    }
    m_sdl = library;
    const int named = DeviceFormat::namedBufferFrames(std::getenv("ZELBO_AUDIO_BUFFER_FRAMES"));
    m_bufferFrames = named > 0 ? named : DeviceFormat::bufferFramesFor(m_sdl->GetCurrentAudioDriver());
    return m_sdl;
}

void SdlAudioDevice::retryStart()
{
    m_startFailed = false;
}

// SDL marks a device stopped when it is lost (unplugged, its server gone, a failed write)
// and never plays on it again.
bool SdlAudioDevice::isLost() const
{
    return m_sdl->GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED;
}

bool SdlAudioDevice::open()
{
    joinCloser();
    // A lost device is given up, so the next pick finds whatever output is there now.
    if (m_device != 0 && isLost())
        closeNow();
    if (m_device != 0)
        return true;
    if (!m_sdl)
        return false;
    SDL_AudioSpec want{};
    want.freq = DeviceFormat::Rate;
    want.format = Sdl::DeviceSampleFormat;
    want.channels = Channels;
    want.samples = Uint16(m_bufferFrames);
    want.callback = &SdlAudioDevice::fill;
    want.userdata = this;
    m_playedUntil = {}; // a new device starts with nothing queued
    // No changes allowed: SDL converts to the hardware itself, our sounds stay as made.
    m_device = m_sdl->OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (m_device == 0)
        return false;
    m_open = true;
    return true;
}

void SdlAudioDevice::joinCloser()
{
    if (m_closer.joinable())
        m_closer.join();
}

void SdlAudioDevice::closeNow()
{
    joinCloser();
    if (m_device != 0) {
        m_sdl->CloseAudioDevice(m_device);
        m_device = 0;
        m_open = false;
    }
}

void SdlAudioDevice::closeLater()
{
    if (m_device == 0)
        return;
    joinCloser();
    m_closer = std::thread([this, id = m_device] {
        m_sdl->CloseAudioDevice(id);
        m_open = false;
    });
    m_device = 0;
}

SdlAudioDevice::Clock::duration SdlAudioDevice::durationOf(std::size_t frames)
{
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::nanoseconds(frames * 1'000'000'000ull / DeviceFormat::Rate));
}

void SdlAudioDevice::fill(void *userdata, std::uint8_t *stream, int length)
{
    auto *self = static_cast<SdlAudioDevice *>(userdata);
    const auto now = Clock::now();
    self->m_lastFillAt = now.time_since_epoch().count();
    const std::size_t room = std::size_t(length) / sizeof(std::int16_t);
    // Buffers asked for in one go queue up behind each other. The first of a new round
    // starts about now: the server asks again once it has nearly played what it had, and
    // one that asks faster than it plays (SDL's disk driver) must not run ahead.
    const auto buffer = durationOf(room / Channels);
    const bool sameRound = now - self->m_previousFillAt < buffer / 2;
    self->m_previousFillAt = now;
    const auto bufferFrom = sameRound ? std::max(self->m_playedUntil, now) : now;
    self->m_playedUntil = bufferFrom + buffer;
    std::size_t n = 0;
    if (const DeviceFormat::Samples *sound = self->m_playing) {
        if (self->m_position == 0)
            self->m_firstAt = bufferFrom;
        n = std::min(room, sound->size() - self->m_position);
        PanLaw::copyPlaced(sound->data() + self->m_position, reinterpret_cast<std::int16_t *>(stream), n,
                           self->m_gains);
        self->m_position += n;
        if (self->m_position == sound->size()) {
            // Never before its whole length has passed since it began.
            self->m_soundEndsAt = std::max(bufferFrom + durationOf(n / Channels),
                                           self->m_firstAt + durationOf(sound->size() / Channels));
            self->m_playing = nullptr;
            self->m_ended.release();
        }
    }
    std::memset(stream + n * sizeof(std::int16_t), 0, std::size_t(length) - n * sizeof(std::int16_t));
}

void SdlAudioDevice::play(const DeviceFormat::Samples &sound, PanLaw::Gains gains)
{
    m_sdl->LockAudioDevice(m_device);
    m_playing = &sound;
    m_gains = gains;
    m_position = 0;
    m_sdl->UnlockAudioDevice(m_device);
    m_sdl->PauseAudioDevice(m_device, 0);

    const auto length = durationOf(sound.size() / Channels);
    // SDL 2 tells no device latency; back ends keep about one buffer queued ahead.
    const auto latency = durationOf(std::size_t(m_bufferFrames));
    // A stalled device must not hang the game, nor a lost one make the player wait for
    // a sound that nobody hears.
    const auto started = Clock::now();
    const auto deadline = started + length + latency + std::chrono::seconds(2);
    // Asked for nothing in ten buffers' time: nobody is listening at the other end.
    const auto silentFor = [&] {
        const auto last = std::max(started, Clock::time_point(Clock::duration(m_lastFillAt.load())));
        return Clock::now() - last;
    };
    const auto stallLimit = 10 * latency + std::chrono::milliseconds(100);
    bool done = false;
    bool stalled = false;
    while (!done && Clock::now() < deadline && !isLost() && !stalled) {
        done = m_ended.try_acquire_for(std::chrono::milliseconds(20));
        stalled = !done && silentFor() > stallLimit;
    }
    if (!done) {
        m_sdl->LockAudioDevice(m_device);
        m_playing = nullptr;
        m_sdl->UnlockAudioDevice(m_device);
        (void)m_ended.try_acquire();
        // Given up like a lost one: the next open() finds whatever output is there then.
        if (stalled)
            closeLater();
        return;
    }
    // Plus what sits in the device ahead of SDL's buffers.
    std::this_thread::sleep_until(m_soundEndsAt + latency);
}
