// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

// One of the card sound files, as the bench looks for it in the device output.
struct CardSoundFile
{
    int number;
    std::vector<std::int16_t> frames; // mono, as in the file
    std::size_t firstNonZero;
};

// The twelve files in `folder`; throws unless each is 16-bit mono WAVE.
std::vector<CardSoundFile> loadCardSounds(const std::filesystem::path &folder);

struct Heard
{
    const CardSoundFile *sound = nullptr; // the file it matched from its first sound on
    bool whole = false;                   // every frame of that file is in the output, in order
};

// Which file starts at `frame` of the device output (interleaved in the device's format;
// `frame` is the first non-zero frame of a pick), and whether all of it follows.
Heard identify(const std::vector<std::int16_t> &out, std::size_t frame, const std::vector<CardSoundFile> &sounds);
