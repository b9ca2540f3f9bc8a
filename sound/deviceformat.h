// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "sound/loudness.h"

#include <charconv>
#include <cstdint>
#include <string_view>
#include <vector>

// What the output device is asked for, and every sound turned into before it gets there.
namespace DeviceFormat {

// Signed 16-bit, interleaved stereo.
constexpr int Rate = 44100;
constexpr int Channels = 2;

// The card sounds' loudness as measured on the device's two channels: BS.1770 counts each
// speaker's power, 3 dB over the one-channel files.
constexpr double Lufs = Loudness::SetLufs + 3.0103;

using Samples = std::vector<std::int16_t>;

// Small, so a pick is heard soon after the click and the click returns soon after its
// sound: both wait up to one buffer. Its cost, one wake-up per buffer, is paid only while
// a game holds the device.
constexpr int BufferFrames = 256;
// Through a sound server one buffer is all the slack SDL's thread has before the server
// plays a gap, so SDL's drivers for one get larger buffers. Why these sizes, and the games
// that chose them: docs/architecture.md, "One buffer size for each output".
constexpr int PipeWireBufferFrames = 1024;
constexpr int PulseAudioBufferFrames = 2048;

// The buffer for a driver SDL names ("pipewire", "pulseaudio", "disk", ...); the disk and
// dummy drivers keep the small one.
inline int bufferFramesFor(const char *driver)
{
    const std::string_view name = driver ? driver : "";
    if (name == "pulseaudio")
        return PulseAudioBufferFrames;
    if (name == "pipewire")
        return PipeWireBufferFrames;
    return BufferFrames;
}

// A size named for measuring one against another (ZELBO_AUDIO_BUFFER_FRAMES): a power of
// two from 64 to 8192 frames, else 0, and the driver's own size stands.
inline int namedBufferFrames(const char *value)
{
    if (!value)
        return 0;
    const std::string_view text = value;
    int frames = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), frames);
    if (error != std::errc() || end != text.data() + text.size())
        return 0;
    const bool powerOfTwo = frames > 0 && (frames & (frames - 1)) == 0;
    return powerOfTwo && frames >= 64 && frames <= 8192 ? frames : 0;
}

} // namespace DeviceFormat
