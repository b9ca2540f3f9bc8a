// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "core/soundfilechecker.h"

#include <cstdint>
#include <vector>

// A card's sound file decoded by libsndfile, which reads what players have (WAVE, FLAC, Ogg
// Vorbis and Opus, MP3, AIFF and more) and is fuzzed upstream. Made for files from outside:
// a file is held to SoundFileLimits before a frame is read, and no more frames than a card
// plays are ever read or held, whatever the file says of its length.
namespace SoundFileDecoder {

struct Decoded
{
    SoundFileCheck check; // no fault: `samples` is the sound
    // Interleaved 16-bit samples at the file's own rate and channels, at most
    // SoundFileLimits::MaxSeconds of them. Float samples that are not numbers are 0.
    std::vector<std::int16_t> samples;
};

// Decodes the file open for reading at `fd`, from its start; leaves it open. Throws
// std::bad_alloc when memory runs out.
Decoded decode(int fd);

} // namespace SoundFileDecoder
