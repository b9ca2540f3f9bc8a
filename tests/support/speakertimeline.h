// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

// What a stand-in sound server's speaker played, timed frame by frame, so the output tests
// can tell a sound cut, overlapped or returned from too early.

#include "sound/deviceformat.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace SpeakerTimeline {

using Clock = std::chrono::steady_clock;

// One stretch of what the speaker played: its samples and when the first was heard.
struct Heard
{
    Clock::time_point at;
    std::vector<std::int16_t> samples;
};

// A sound whose every sample is `mark`: where it lies in what was heard is plain to see.
inline DeviceFormat::Samples marked(std::int16_t mark, int ms)
{
    const std::size_t samples = std::size_t(DeviceFormat::Rate) * std::size_t(ms) / 1000 * DeviceFormat::Channels;
    // Braces would take the two as a list of two samples.
    return DeviceFormat::Samples(samples, mark); // NOLINT(modernize-return-braced-init-list)
}

// Runs of one mark in what the speaker played: the mark, its first frame's time, the
// frames in it.
struct Run
{
    std::int16_t mark;
    Clock::time_point from;
    Clock::time_point to; // when its last frame had been heard
    std::size_t frames;
};

inline std::vector<Run> runsIn(const std::vector<Heard> &heard)
{
    using std::chrono::duration;
    using std::chrono::duration_cast;
    constexpr auto Channels = DeviceFormat::Channels;
    constexpr double Rate = DeviceFormat::Rate;
    std::vector<Run> runs;
    for (const Heard &stretch : heard) {
        for (std::size_t i = 0; i < stretch.samples.size(); i += Channels) {
            const std::int16_t mark = stretch.samples[i];
            const auto at = stretch.at + duration_cast<Clock::duration>(duration<double>(double(i) / Channels / Rate));
            const auto end = at + duration_cast<Clock::duration>(duration<double>(1.0 / Rate));
            // A time gap (a late wake-up, a server that stopped a while) does not split a
            // run; only another mark or silence does.
            if (!runs.empty() && runs.back().mark == mark) {
                runs.back().to = end;
                ++runs.back().frames;
            } else {
                runs.push_back({mark, at, end, 1});
            }
        }
    }
    std::erase_if(runs, [](const Run &r) { return r.mark == 0; });
    return runs;
}

} // namespace SpeakerTimeline
