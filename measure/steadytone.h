// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once
// The steady control tone that plays beside the game on a second sink of a sound server,
// and where a recording of it broke. Shared by the sound-server tests and the bench.

#include "sound/deviceformat.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace SteadyTone {

// It repeats every this many frames exactly (980 Hz at the device's 44.1 kHz), so each
// frame equals the one a period before it: none of the server's usual quanta is a multiple
// of it, so a lost stretch shows as well as slipped-in silence.
constexpr std::size_t Period = 45;
constexpr int Amplitude = 9000;
constexpr std::size_t FadeFrames = 441;

// `seconds` of it, mono, faded in and out.
inline std::vector<std::int16_t> mono(int seconds)
{
    std::vector<std::int16_t> period(Period);
    for (std::size_t i = 0; i < Period; ++i)
        period[i] = std::int16_t(std::lround(Amplitude * std::sin(2 * std::numbers::pi * double(i) / double(Period))));
    const std::size_t frames = std::size_t(seconds) * DeviceFormat::Rate;
    std::vector<std::int16_t> out(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const std::size_t edge = std::min(i, frames - 1 - i);
        out[i] = edge >= FadeFrames ? period[i % Period]
                                    : std::int16_t(std::lround(period[i % Period] * double(edge) / FadeFrames));
    }
    return out;
}

// Whether a recording (interleaved 16-bit stereo) holds the tone past its fade-in yet.
inline bool started(const std::int16_t *samples, std::size_t count)
{
    std::size_t loud = 0;
    for (std::size_t i = 0; i < count; ++i)
        loud += std::abs(samples[i]) > Amplitude / 2;
    return loud > 2 * Period * 10;
}

// The frames of a recording (interleaved 16-bit stereo) that are judged: from the first
// loud frame past the fade-in to the last before the fade-out; a tone still playing is
// judged up to the end of what was recorded. Empty (first >= last) before it has played.
struct Span
{
    std::size_t first = 0;
    std::size_t last = 0;
};
inline Span judgedSpan(const std::int16_t *samples, std::size_t frames)
{
    auto loud = [&](std::size_t frame) { return std::abs(samples[2 * frame]) > Amplitude / 2; };
    Span span{0, frames};
    while (span.first < frames && !loud(span.first))
        ++span.first;
    while (span.last > span.first && !loud(span.last - 1))
        --span.last;
    span.first += FadeFrames + Period;
    if (span.last < frames)
        span.last = span.last > FadeFrames ? span.last - FadeFrames : 0;
    return span;
}

// The frames of a recording (interleaved 16-bit stereo) where the tone broke, within its
// judged span: silence slipped in, or a stretch lost.
inline std::vector<std::size_t> breaks(const std::int16_t *samples, std::size_t frames)
{
    std::vector<std::size_t> out;
    auto left = [&](std::size_t frame) { return int(samples[2 * frame]); };
    auto right = [&](std::size_t frame) { return int(samples[2 * frame + 1]); };
    const auto [first, last] = judgedSpan(samples, frames);
    std::size_t brokeAt = 0;
    for (std::size_t i = first; i < last; ++i) {
        // Silence equals silence a period before, but the tone never has two zeros in a
        // row: a gap of silence is one break, not one at each end. The server can lose a
        // cycle of one channel alone, so each is judged.
        const auto steady = [&](auto channel) {
            const bool silent = channel(i) == 0 && channel(i - 1) == 0;
            return !silent && std::abs(channel(i) - channel(i - Period)) <= 2;
        };
        if (steady(left) && steady(right))
            continue;
        // One break, however many frames after it differ from a period before.
        if (out.empty() || i > brokeAt + 2 * Period)
            out.push_back(i);
        brokeAt = i;
    }
    return out;
}

} // namespace SteadyTone
