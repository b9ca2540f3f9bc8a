// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <string>

// What a player's file may be to give a card's sound: the checker and the card sounds
// hold every file to the same bounds.
namespace SoundFileLimits {

// A card's sound lasts at most this long: a longer file plays its first seconds, faded out.
constexpr int MaxSeconds = 5;
constexpr int MinRate = 4000;
// Above this, five seconds of eight channels would take tens of megabytes.
constexpr int MaxRate = 384000;
constexpr int MaxChannels = 8;

} // namespace SoundFileLimits

// What decoding one of a player's files, as its card's sound is decoded, found.
struct SoundFileCheck
{
    enum class Fault {
        None,
        NoDecoder,       // the sound decoder (libsndfile) could not be loaded
        Unreadable,      // reading it failed
        NotASound,       // in no format or encoding the decoder knows
        Damaged,         // its format's structure is broken
        RateTooLow,      // below SoundFileLimits::MinRate
        RateTooHigh,     // above SoundFileLimits::MaxRate
        TooManyChannels, // more than SoundFileLimits::MaxChannels
        ClaimsMoreThanItHolds,
        NoSound,     // not one whole frame in it
        OutOfMemory, // an allocation failed while it was loaded
        ConversionFailed,
    };
    Fault fault = Fault::None;
    std::string detail; // the decoder's or converter's own words, where they say more
    int rate = 0;       // as the file has them, once known
    int channels = 0;
    bool cut = false; // longer than SoundFileLimits::MaxSeconds: only its first seconds play
};

// Tells whether a player's file is a sound the game can play, before their folder is taken.
// A job of its own: playing never asks it, and checking never plays.
class SoundFileChecker
{
public:
    virtual ~SoundFileChecker() = default;

    // Decodes the file open for reading at `fd` (left open) as its card's sound would be.
    virtual SoundFileCheck check(int fd) const = 0;
};
