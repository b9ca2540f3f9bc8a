// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// RIFF WAVE files as the card sounds use them: a canonical 44-byte header and 16-bit PCM.
// Standard library only, so the synthesiser, the tests and the bench can all share it.
namespace Wav {

enum class Encoding : std::uint16_t { Pcm = 1, Float = 3 };

// The 44-byte header of a file whose data chunk holds dataBytes bytes.
std::string header(Encoding encoding, int bits, int channels, int rate, std::size_t dataBytes);

// A whole file of 16-bit PCM; samples interleaved when there is more than one channel.
std::string encode(const std::vector<std::int16_t> &samples, int channels, int rate);

struct Sound
{
    int channels = 0;
    int rate = 0;
    std::vector<std::int16_t> samples; // interleaved
};

// Reads 16-bit PCM from a file's chunks in any order; a data chunk cut short gives its whole
// frames. Nothing for anything else.
std::optional<Sound> decode(std::string_view bytes);

// The files' bytes; empty when the file cannot be read or written.
std::string readFile(const std::string &path);
bool writeFile(const std::string &path, std::string_view bytes);

} // namespace Wav
