// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "sound/loudness.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numbers>

// How a place between left (-1) and right (1) becomes a gain on each channel.
//
// Constant power, normalised so the two channels' power adds up to the centred sound's
// (left² + right² = 2, both 1 at the centre): BS.1770 sums the channels' power, so a placed
// sound measures exactly as loud as the same sound centred, and moving it changes only
// where it is heard. The angle turns only half of the way to a hard pan (Spread): the far
// ear of an end column still hears the sound 5.3 dB below the centre, 7.7 dB below the near
// ear, so a player with one weaker ear, or on a speaker, loses no card.
//
// The near channel is raised (up to 2.3 dB). A sound whose true peak has less room than
// that (a quiet file already raised to Loudness::MaxTruePeakDb, or one with sharp attacks,
// as a few built-in sounds have) has its whole row narrowed until the
// end columns' near channel reaches the ceiling: it is heard nearer the centre, its columns
// still in order, never louder, never clipped.
namespace PanLaw {

// The share of a hard pan the end columns are turned.
constexpr double Spread = 0.5;
// Below the true-peak ceiling, for the rounding of the raised samples.
constexpr double PeakMarginDb = 0.01;
// A sound that is past the ceiling centred is lowered back to it, by no more than this: a
// file whose own peaks stand higher keeps them, as it does centred.
constexpr double LargestCutDb = 0.2;

// How far an end column's near channel is raised: the room a sound needs under the ceiling
// to be placed at the full spread (2.32 dB).
inline double largestRaiseDb()
{
    return 20.0 * std::log10(std::numbers::sqrt2 * std::sin(std::numbers::pi / 4.0 * (1.0 + Spread)));
}

struct Gains
{
    double left = 1.0;
    double right = 1.0;

    bool isUnity() const { return left == 1.0 && right == 1.0; }
};

// The gains at `place` for a sound whose true peak, centred, is `truePeakDb`.
inline Gains gainsFor(double place, double truePeakDb)
{
    place = std::clamp(place, -1.0, 1.0);
    if (place == 0.0 || std::isnan(place))
        return {};
    double spread = Spread;
    if (std::isfinite(truePeakDb)) {
        const double room = Loudness::MaxTruePeakDb - PeakMarginDb - truePeakDb;
        if (room < 0.0) {
            // At the ceiling already (a raise rounded up, or a file's own peaks): centred,
            // and brought back under it by what no listener hears.
            const double down = std::pow(10.0, std::max(room, -LargestCutDb) / 20.0);
            return {down, down};
        }
        // The whole row narrows, so the end columns' near channel just reaches the ceiling
        // and every column keeps a place of its own, in order.
        const double largest = std::pow(10.0, room / 20.0);
        if (largest < std::numbers::sqrt2)
            spread = std::min(Spread, 1.0 - 4.0 / std::numbers::pi * std::acos(largest / std::numbers::sqrt2));
    }
    const double angle = std::numbers::pi / 4.0 * (1.0 + spread * std::abs(place));
    // Worked out for the right; the left is its mirror.
    const double nearGain = std::numbers::sqrt2 * std::sin(angle);
    const double farGain = std::numbers::sqrt2 * std::cos(angle);
    return place < 0.0 ? Gains{nearGain, farGain} : Gains{farGain, nearGain};
}

// Copies interleaved stereo samples (`count` of them, whole frames), each channel by its
// gain. Unity gains copy the bytes as they are, so a centred sound plays bit for bit.
inline void copyPlaced(const std::int16_t *from, std::int16_t *to, std::size_t count, Gains gains)
{
    if (gains.isUnity()) {
        std::memcpy(to, from, count * sizeof(std::int16_t));
        return;
    }
    const auto scaled = [](std::int16_t x, double gain) {
        return static_cast<std::int16_t>(std::clamp(std::lround(x * gain), long(INT16_MIN), long(INT16_MAX)));
    };
    for (std::size_t i = 0; i + 1 < count; i += 2) {
        to[i] = scaled(from[i], gains.left);
        to[i + 1] = scaled(from[i + 1], gains.right);
    }
}

} // namespace PanLaw
