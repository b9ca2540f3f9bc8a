// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "wav.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace Wav {

namespace {

// Turns 16-bit samples into WAVE bytes and back, and moves whole byte strings to and from disk.
// Numbers pass through putLe and getLe, which keep the lowest byte first whatever the machine's
// own order. encode appends samples to what header returns; decode walks the chunks, carrying the
// format it has read until it meets the data.
void putLe(std::string &out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xffu));
}

// Starts from the highest byte, so 34 12 gives 0x1234. The caller must make sure that at + bytes
// lies within the input.
std::uint32_t getLe(std::string_view in, std::size_t at, int bytes)
{
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(in[at + std::size_t(i)]);
    return value;
}

} // namespace

std::string header(Encoding encoding, int bits, int channels, int rate, std::size_t dataBytes)
{
    // Bytes in one frame: 2 channels of 16 bits give 4.
    const auto blockAlign = static_cast<std::uint32_t>(channels * bits / 8);
    const auto data = static_cast<std::uint32_t>(dataBytes);
    std::string out = "RIFF";
    // Counts what follows this field: 4 for WAVE, 24 for the fmt chunk, 8 for the data chunk's own
    // header, then the data.
    putLe(out, 36 + data, 4);
    out += "WAVEfmt ";
    putLe(out, 16, 4); // fmt chunk size
    putLe(out, static_cast<std::uint32_t>(encoding), 2);
    putLe(out, static_cast<std::uint32_t>(channels), 2);
    putLe(out, static_cast<std::uint32_t>(rate), 4);
    putLe(out, static_cast<std::uint32_t>(rate) * blockAlign, 4); // bytes per second
    putLe(out, blockAlign, 2);
    putLe(out, static_cast<std::uint32_t>(bits), 2);
    out += "data";
    putLe(out, data, 4);
    return out;
}

std::string encode(const std::vector<std::int16_t> &samples, int channels, int rate)
{
    std::string out = header(Encoding::Pcm, 16, channels, rate, samples.size() * 2);
    out.reserve(out.size() + samples.size() * 2);
    // Negative samples go out as two's complement: -2 becomes FE FF.
    for (std::int16_t s : samples)
        putLe(out, static_cast<std::uint16_t>(s), 2);
    return out;
}

std::optional<Sound> decode(std::string_view bytes)
{
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        return std::nullopt;
    Sound sound;
    bool pcm16 = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string_view id = bytes.substr(at, 4);
        const std::size_t size = getLe(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        if (id == "fmt " && size >= 16 && body + 16 <= bytes.size()) {
            sound.channels = static_cast<int>(getLe(bytes, body + 2, 2));
            sound.rate = static_cast<int>(getLe(bytes, body + 4, 4));
            pcm16 = getLe(bytes, body, 2) == 1 && getLe(bytes, body + 14, 2) == 16;
        } else if (id == "data") {
            // The format must already be known here, so data ahead of a 16-bit PCM fmt chunk gives
            // nothing.
            if (!pcm16 || sound.channels < 1)
                return std::nullopt;
            const std::size_t frameBytes = 2 * static_cast<std::size_t>(sound.channels);
            const std::size_t end = std::min(bytes.size(), body + size);
            // Division drops a partial frame: 10 bytes of stereo make 2 frames, 4 samples.
            const std::size_t frames = end > body ? (end - body) / frameBytes : 0;
            sound.samples.resize(frames * static_cast<std::size_t>(sound.channels));
            for (std::size_t i = 0; i < sound.samples.size(); ++i)
                sound.samples[i] = static_cast<std::int16_t>(getLe(bytes, body + 2 * i, 2));
            return sound;
        }
        // Chunks are padded to even length: a size of 3 skips 4 bytes.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

std::string readFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    // A file that did not open yields no characters, hence an empty string.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool writeFile(const std::string &path, std::string_view bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream false, as the write then does nothing.
    return static_cast<bool>(file);
}

} // namespace Wav
