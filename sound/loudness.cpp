// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Loudness {

namespace {

struct StateDeleter
{
    void operator()(ebur128_state *state) const { ebur128_destroy(&state); }
};
using State = std::unique_ptr<ebur128_state, StateDeleter>;

constexpr double GateBlockSeconds = 0.4;

template <typename Sample, typename AddFrames>
Level measureWith(const std::vector<Sample> &samples, int channels, int rate, AddFrames addFrames)
{
    Level level;
    if (channels <= 0 || rate <= 0)
        return level;
    const std::size_t frames = samples.size() / std::size_t(channels);
    if (frames == 0)
        return level;
    State state(ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(rate),
                             EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK));
    if (!state || addFrames(state.get(), samples.data(), frames) != EBUR128_SUCCESS)
        return level;

    double lufs = -HUGE_VAL;
    if (double(frames) >= GateBlockSeconds * rate) {
        ebur128_loudness_global(state.get(), &lufs);
    } else {
        // Too short for one gating block: the mean over what there is, which the library
        // still holds in its 400 ms window. The absolute gate applies all the same.
        const auto wholeMs = static_cast<unsigned long>(double(frames) * 1000.0 / rate);
        if (wholeMs > 0 && ebur128_loudness_window(state.get(), wholeMs, &lufs) == EBUR128_SUCCESS
            && lufs <= SilenceLufs)
            lufs = -HUGE_VAL;
    }
    level.lufs = lufs;

    double peak = 0.0;
    for (int c = 0; c < channels; ++c) {
        double channelPeak = 0.0;
        if (ebur128_true_peak(state.get(), static_cast<unsigned>(c), &channelPeak) == EBUR128_SUCCESS)
            peak = std::max(peak, channelPeak);
    }
    level.truePeakDb = peak > 0.0 ? 20.0 * std::log10(peak) : -HUGE_VAL;
    return level;
}

} // namespace

Level measure(const std::vector<double> &samples, int channels, int rate)
{
    return measureWith(samples, channels, rate, ebur128_add_frames_double);
}

Level measure(const std::vector<std::int16_t> &samples, int channels, int rate)
{
    // libebur128 takes short samples as they are, full scale at 32768.
    static_assert(sizeof(short) == sizeof(std::int16_t));
    return measureWith(samples, channels, rate, [](ebur128_state *state, const std::int16_t *data, std::size_t frames) {
        return ebur128_add_frames_short(state, reinterpret_cast<const short *>(data), frames);
    });
}

double gainToMatch(const Level &level, double targetLufs)
{
    if (level.isSilent())
        return 0.0;
    const double gain = targetLufs - level.lufs;
    if (gain <= 0.0)
        return gain;
    // Raised only while the peaks have room; a quiet file already peaking high stays as it is.
    return std::min(gain, std::max(0.0, MaxTruePeakDb - level.truePeakDb));
}

} // namespace Loudness
