// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

// How loud a sound is heard (ITU-R BS.1770 / EBU R128, measured by libebur128) and how far
// its waveform reaches between samples. One meter for the synthesiser, the game and the
// tests, so the level the set is made at is the level players' files are matched to.
namespace Loudness {

// The card sounds' level, each file measured as it is stored: one channel.
constexpr double SetLufs = -18.0;
// Waveform peaks, between samples too, stay below this, so no converter or speaker clips.
constexpr double MaxTruePeakDb = -1.0;
// BS.1770's absolute gate: anything quieter is silence, and is never raised.
constexpr double SilenceLufs = -70.0;

struct Level
{
    // Integrated loudness; a sound shorter than the 400 ms gating block is measured over its
    // whole length instead. -infinity for silence.
    double lufs = -std::numeric_limits<double>::infinity();
    // Highest true peak of any channel, in dB of full scale; -infinity for silence.
    double truePeakDb = -std::numeric_limits<double>::infinity();

    bool isSilent() const { return !(lufs > SilenceLufs); }
};

// Interleaved samples; full scale is 1.0 for doubles and 32768 for 16-bit samples.
Level measure(const std::vector<double> &samples, int channels, int rate);
Level measure(const std::vector<std::int16_t> &samples, int channels, int rate);

// The gain, in dB, that brings a sound measured at `level` to `targetLufs`: turned down as
// far as needed, raised only until its true peak reaches MaxTruePeakDb. 0 for silence.
double gainToMatch(const Level &level, double targetLufs);

} // namespace Loudness
