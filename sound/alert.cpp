// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "alert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

using DeviceFormat::Channels;
using DeviceFormat::Rate;

DeviceFormat::Samples makeAlert()
{
    struct Tone
    {
        double frequency;
        double start;
        double length;
    };
    // The second tone starts 0.03 s after the first ends and stops at 0.14 + 0.11 = 0.25 s,
    // exactly `total`. A tone reaching past `total` would write beyond the end of `wave`.
    constexpr std::array<Tone, 2> tones = {{{880.0, 0.0, 0.11}, {660.0, 0.14, 0.11}}};
    constexpr double total = 0.25;
    constexpr double fade = 0.012; // no click at either end
    constexpr double pi = std::numbers::pi;

    // Made at full scale, then brought to the set's level by the rule the card sounds
    // follow, measured over its whole length.
    std::vector<double> wave(std::size_t(total * Rate) * Channels, 0.0);
    for (const Tone &tone : tones) {
        const int first = int(tone.start * Rate);
        const int count = int(tone.length * Rate);
        for (int i = 0; i < count; ++i) {
            const double t = double(i) / Rate;
            // Time to the nearer end of the tone, so one raised cosine serves both fades: 0 at the
            // very edge, 0.5 at 6 ms, full from 12 ms on.
            const double edge = std::min(t, tone.length - t);
            const double envelope = edge < fade ? 0.5 - 0.5 * std::cos(pi * edge / fade) : 1.0;
            const double v = envelope * std::sin(2 * pi * tone.frequency * t);
            for (int c = 0; c < Channels; ++c)
                wave[std::size_t(first + i) * Channels + std::size_t(c)] = v;
        }
    }
    const double gainDb = Loudness::gainToMatch(Loudness::measure(wave, Channels, Rate), DeviceFormat::Lufs);
    // Decibels become a linear factor, and 32768 takes full scale to 16-bit units; a peak may then
    // pass 32767, hence the clamp below.
    const double gain = std::pow(10.0, gainDb / 20.0) * 32768.0;

    DeviceFormat::Samples out(wave.size());
    for (std::size_t i = 0; i < wave.size(); ++i)
        out[i] = std::int16_t(std::clamp(std::lround(wave[i] * gain), long(INT16_MIN), long(INT16_MAX)));
    return out;
}

} // namespace

DeviceFormat::Samples alertSound()
{
    // Built once, on the first call; each caller gets a copy.
    static const DeviceFormat::Samples alert = makeAlert();
    return alert;
}
