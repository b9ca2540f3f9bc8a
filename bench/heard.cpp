// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "heard.h"

#include "core/cards.h"
#include "core/soundfiles.h"
#include "sound/sdlcardsound.h"
#include "tools/wav.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

std::vector<CardSoundFile> loadCardSounds(const std::filesystem::path &folder)
{
    std::vector<CardSoundFile> sounds;
    for (int n = 1; n <= Cards::Pairs; ++n) {
        const std::filesystem::path path = folder / soundFileName(n);
        const auto wav = Wav::decode(Wav::readFile(path.string()));
        // Mono, as the build makes them: the device output is then each sample twice.
        if (!wav || wav->channels != 1)
            throw std::runtime_error(path.string() + " is not the 16-bit mono WAVE the bench expects");
        CardSoundFile s{n, wav->samples, 0};
        while (s.firstNonZero < s.frames.size() && s.frames[s.firstNonZero] == 0)
            ++s.firstNonZero;
        sounds.push_back(std::move(s));
    }
    return sounds;
}

Heard identify(const std::vector<std::int16_t> &out, std::size_t frame, const std::vector<CardSoundFile> &sounds)
{
    constexpr int channels = SdlCardSound::Channels;
    constexpr int tolerance = 2; // the device conversion may round by a step
    // A card's sound may be placed by its column: each channel is the file scaled by a gain
    // of its own, which the law narrows for a sound with little room under its peak. So each
    // channel's gain is read off the output's first frames, by least squares, then held to.
    constexpr std::size_t GainFrames = 2048;
    auto gainsOf = [&](const CardSoundFile &s) {
        std::array<double, channels> gain{};
        double power = 0;
        for (std::size_t i = 0; i < std::min(GainFrames, s.frames.size()); ++i) {
            const std::size_t at = frame - s.firstNonZero + i;
            if ((at + 1) * channels > out.size())
                break;
            power += double(s.frames[i]) * s.frames[i];
            for (int c = 0; c < channels; ++c)
                gain[std::size_t(c)] += double(out[at * channels + std::size_t(c)]) * s.frames[i];
        }
        for (double &g : gain)
            g = power > 0 ? g / power : 0;
        return gain;
    };
    auto matches = [&](const CardSoundFile &s, const std::array<double, channels> &gain, std::size_t i) {
        const std::size_t at = frame - s.firstNonZero + i;
        if ((at + 1) * channels > out.size())
            return false;
        for (int c = 0; c < channels; ++c)
            if (std::abs(out[at * channels + std::size_t(c)] - std::lround(s.frames[i] * gain[std::size_t(c)])) > tolerance)
                return false;
        return true;
    };
    // Sounds may begin alike: the one that goes on matching longest is the one played.
    Heard best;
    std::size_t longest = 0;
    for (const CardSoundFile &s : sounds) {
        if (frame < s.firstNonZero)
            continue;
        const auto gain = gainsOf(s);
        std::size_t i = 0;
        while (i < s.frames.size() && matches(s, gain, i))
            ++i;
        if (i > longest && i >= std::min<std::size_t>(s.frames.size(), 256)) {
            longest = i;
            best = {&s, i == s.frames.size()};
        }
    }
    return best;
}
