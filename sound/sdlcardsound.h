// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "core/cardsound.h"
#include "sound/loudness.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Card sounds through SDL's audio subsystem (SDL stays out of this header: the library is
// loaded at run time, at the first holdDevice or pick).
//
// A card's file is any RIFF WAVE that SDL decodes; it is converted once to the device
// format, brought to the card sounds' loudness with one gain (see DeviceLufs) and kept for
// the object's lifetime. All twelve are prepared on a thread of their own as soon as SDL is
// up (the first holdDevice or pick), so a pick does not wait for them. A file whose data is
// cut short plays the whole frames it has (SDL's default). A missing or undecodable file
// plays a short alert instead, at the same loudness, so the game goes on.
//
// No output device (no SDL library, the audio subsystem does not start, or no device
// opens): a pick returns at once, silently. A subsystem that failed to start is tried again at the next
// holdDevice(true). SDL's "dummy" driver does open, and plays to nowhere in real time, so
// the game keeps the pace it has with sound.
//
// A device lost mid-game (unplugged, its sound server gone) ends the pick that was playing
// on it at once; the next pick opens whatever output is there by then.
//
// An open device costs CPU even when silent, so it is open only while held (one game),
// or for the length of a single unheld pick. It closes in the background; the next open
// waits for that.
class SdlCardSound : public CardSound
{
public:
    // Every sound is converted to this format: signed 16-bit, interleaved stereo.
    static constexpr int Rate = 44100;
    static constexpr int Channels = 2;
    // Small, so a pick is heard soon after the click and the click returns soon after its
    // sound: both wait up to one buffer (5.8 ms). Its cost, one wake-up per buffer, is paid
    // only while a game holds the device.
    static constexpr int BufferFrames = 256;
    // Through a sound server one buffer is also how late SDL's thread may wake before the
    // server plays a gap, and the server runs its whole graph at the smallest buffer any
    // client asks for. Gaps cost more than the wait: with SDL's pipewire driver, 23 ms (at
    // 256 and 512 frames a busy machine cut runs of silence into the sounds); with its
    // pulseaudio driver, which keeps only one buffer queued at the server, 46 ms (at 23 ms
    // a stream through PipeWire's PulseAudio front still ran dry in most games).
    static constexpr int PipeWireBufferFrames = 1024;
    static constexpr int PulseAudioBufferFrames = 2048;
    // The buffer for a driver SDL names ("pipewire", "pulseaudio", "disk", ...).
    static int bufferFramesFor(const char *driver);

    // Every sound plays at the card sounds' loudness, as measured on the device's two
    // channels: BS.1770 counts each speaker's power, 3 dB over the one-channel files. A
    // quiet file is raised only until its true peak reaches Loudness::MaxTruePeakDb;
    // silence is never raised.
    static constexpr double DeviceLufs = Loudness::SetLufs + 3.0103;

    // A file is taken from the first folder that has it, even if that copy is broken:
    // a player's own folder listed first overrides the installed sounds.
    explicit SdlCardSound(std::vector<std::string> folders = {"."});
    ~SdlCardSound() override;

    SdlCardSound(const SdlCardSound &) = delete;
    SdlCardSound &operator=(const SdlCardSound &) = delete;

    void play(int value) override;
    void holdDevice(bool hold) override;

    // True from opening the output device until it has been closed again.
    bool isDeviceOpen() const;

    // The alert, as interleaved samples in the device format.
    static std::vector<std::int16_t> alertSamples();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
