// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "heard.h"

#include "core/board.h"
#include "core/cards.h"
#include "core/placement.h"
#include "core/soundfiles.h"
#include "sound/panlaw.h"
#include "sound/sdlcardsound.h"
#include "tools/wav.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <set>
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
    // A card's sound is placed by its column: each channel is the file scaled by its gain.
    // The built sets leave every sound room for the whole spread, so the law alone says it.
    std::set<double> places;
    for (const Board &board : Boards::All)
        for (int column = 0; column < board.columns; ++column)
            places.insert(SoundPlace::ofColumn(column, board.columns));
    std::vector<PanLaw::Gains> placings;
    placings.reserve(places.size());
    for (const double place : places)
        placings.push_back(PanLaw::gainsFor(place, -HUGE_VAL));
    auto matches = [&](const CardSoundFile &s, const PanLaw::Gains &gains, std::size_t i) {
        const std::size_t at = frame - s.firstNonZero + i;
        if ((at + 1) * channels > out.size())
            return false;
        const std::array<double, 2> gain{gains.left, gains.right};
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
        for (const PanLaw::Gains &gains : placings) {
            std::size_t i = 0;
            while (i < s.frames.size() && matches(s, gains, i))
                ++i;
            if (i > longest && i >= std::min<std::size_t>(s.frames.size(), 256)) {
                longest = i;
                best = {&s, i == s.frames.size()};
            }
        }
    }
    return best;
}
