// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "sound/deviceformat.h"
#include "sound/outputdevice.h"
#include "sound/panlaw.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <semaphore>
#include <thread>

struct Sdl;

// SDL's audio subsystem and its output device, playing one sound at a time to its end.
//
// No output device (no SDL library, the audio subsystem does not start, or no device
// opens): open() fails and nothing plays. SDL's "dummy" driver does open, and plays to
// nowhere in real time.
//
// A device lost mid-sound (unplugged, its sound server gone) ends that sound at once; the
// next open() gives it up and opens whatever output is there by then.
class SdlAudioDevice : public OutputDevice
{
public:
    // `library` gives SDL's functions: SDL itself by default, loaded at the first start().
    explicit SdlAudioDevice(const Sdl *(*library)() = &defaultLibrary)
        : m_library(library)
    {
    }
    // Closes the device and stops SDL's audio subsystem.
    ~SdlAudioDevice() override;

    SdlAudioDevice(const SdlAudioDevice &) = delete;
    SdlAudioDevice &operator=(const SdlAudioDevice &) = delete;

    // Loads SDL and starts its audio subsystem, the first time; null when either fails. A
    // failure stands until retryStart().
    const Sdl *start();
    void retryStart();

    // Opens the output device unless it is open already. Only once started.
    bool open() override;
    // Closing waits for SDL's own drain delay; this lets a thread of its own pay it. The
    // next open() waits for that.
    void closeLater() override;
    // True from opening the device until it has been closed again.
    bool isOpen() const override { return m_open; }

    // Plays `sound` on the open device and returns when it has been heard to its end, or at
    // once when the device is lost or stalls. Each channel is scaled by its gain as it is
    // copied to the device, so placing a sound prepares nothing at the click.
    void play(const DeviceFormat::Samples &sound, PanLaw::Gains gains = {}) override;

private:
    using Clock = std::chrono::steady_clock;

    static const Sdl *defaultLibrary();
    static void fill(void *userdata, std::uint8_t *stream, int length);
    bool isLost() const;
    void joinCloser();
    void closeNow();
    static Clock::duration durationOf(std::size_t frames);

    const Sdl *(*m_library)();
    const Sdl *m_sdl = nullptr; // set once SDL's audio subsystem is up
    bool m_startFailed = false;
    int m_bufferFrames = DeviceFormat::BufferFrames; // by the driver SDL chose
    std::uint32_t m_device = 0;
    std::atomic<bool> m_open{false};
    std::thread m_closer;

    // Shared with the audio callback; written under the device lock, or by the callback
    // before it releases m_ended.
    const DeviceFormat::Samples *m_playing = nullptr;
    PanLaw::Gains m_gains;
    std::size_t m_position = 0;
    // When all that SDL has asked for so far will have played, as if each buffer went
    // to the back of a queue played in real time. A server that pulls several buffers
    // at once (its quantum grew, or it had stopped for a moment) runs it ahead of the
    // clock, until its next round of asking.
    Clock::time_point m_playedUntil;
    Clock::time_point m_previousFillAt;
    // Where the playing sound's first frame, and its last, land on that queue.
    Clock::time_point m_firstAt;
    Clock::time_point m_soundEndsAt;
    std::binary_semaphore m_ended{0};
    // When SDL last asked for sound: a server that went away without SDL noticing (its
    // pipewire driver) simply stops asking.
    std::atomic<Clock::rep> m_lastFillAt{0};
};
