// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "soundfiledecoder.h"

#include "sound/sndfilelibrary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <sys/stat.h>

namespace SoundFileDecoder {

namespace {

using Fault = SoundFileCheck::Fault;

// libsndfile tells why an open failed only through a value shared by every thread.
std::mutex openLock;

SoundFileCheck openFault(int error, const char *words)
{
    SoundFileCheck check;
    check.detail = words ? words : "";
    switch (error) {
    case SF_ERR_UNRECOGNISED_FORMAT:
    case SF_ERR_UNSUPPORTED_ENCODING:
        check.fault = Fault::NotASound;
        break;
    case SF_ERR_SYSTEM:
        check.fault = Fault::Unreadable;
        break;
    default: // SF_ERR_MALFORMED_FILE, and libsndfile's own finer codes
        check.fault = Fault::Damaged;
        break;
    }
    return check;
}

// Encodings decoded in floating point, or stored so: read as floats, cleaned and rounded
// here. libsndfile's own rounding to 16 bits of a sample that is not a number is undefined.
bool decodesAsFloat(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_VORBIS:
    case SF_FORMAT_OPUS:
    case SF_FORMAT_MPEG_LAYER_I:
    case SF_FORMAT_MPEG_LAYER_II:
    case SF_FORMAT_MPEG_LAYER_III:
        return true;
    default:
        return false;
    }
}

// Bytes per sample of the plain encodings a WAVE's data chunk is counted in; 0 for the others.
int sampleBytes(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
        return 1;
    case SF_FORMAT_PCM_16:
        return 2;
    case SF_FORMAT_PCM_24:
        return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        return 4;
    case SF_FORMAT_DOUBLE:
        return 8;
    default:
        return 0;
    }
}

// libsndfile plays a WAVE whose data chunk claims more than the file holds as far as it goes;
// the card sounds refuse it. 0xFFFFFFFF is the size written by a program that could not go
// back to fill it in (a pipe, RF64): no claim.
bool waveClaimsMore(const Sndfile &sf, SNDFILE *file, const SF_INFO &info, int fd)
{
    const int major = info.format & SF_FORMAT_TYPEMASK;
    if (major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX)
        return false;
    SF_CHUNK_INFO wanted{};
    std::memcpy(wanted.id, "data", 4);
    wanted.id_size = 4;
    SF_CHUNK_ITERATOR *chunk = sf.chunkIterator(file, &wanted);
    SF_CHUNK_INFO data{};
    if (!chunk || sf.chunkSize(chunk, &data) != SF_ERR_NO_ERROR || data.datalen == 0xFFFFFFFFu)
        return false;
    const sf_count_t frameBytes = sf_count_t(sampleBytes(info.format)) * info.channels;
    if (frameBytes > 0)
        return sf_count_t(data.datalen) / frameBytes > info.frames;
    struct stat status = {};
    return ::fstat(fd, &status) == 0 && sf_count_t(data.datalen) > sf_count_t(status.st_size);
}

std::int16_t toSample(float x)
{
    if (!std::isfinite(x))
        return 0;
    return std::int16_t(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
}

struct Closer
{
    const Sndfile *sf;
    void operator()(SNDFILE *file) const { sf->close(file); }
};

} // namespace

Decoded decode(int fd)
{
    Decoded out;
    SoundFileCheck &check = out.check;
    const Sndfile *sf = Sndfile::get();
    if (!sf) {
        check.fault = Fault::NoDecoder;
        return out;
    }
    SF_INFO info{};
    std::unique_ptr<SNDFILE, Closer> file(nullptr, Closer{sf});
    {
        const std::lock_guard lock(openLock);
        file.reset(sf->openFd(fd, SFM_READ, &info, SF_FALSE));
        if (!file) {
            check = openFault(sf->error(nullptr), sf->strError(nullptr));
            return out;
        }
    }
    check.rate = info.samplerate;
    check.channels = info.channels;
    if (info.samplerate < SoundFileLimits::MinRate) {
        check.fault = Fault::RateTooLow;
        return out;
    }
    if (info.samplerate > SoundFileLimits::MaxRate) {
        check.fault = Fault::RateTooHigh;
        return out;
    }
    if (info.channels < 1 || info.channels > SoundFileLimits::MaxChannels) {
        check.fault = Fault::TooManyChannels;
        return out;
    }
    if (waveClaimsMore(*sf, file.get(), info, fd)) {
        check.fault = Fault::ClaimsMoreThanItHolds;
        return out;
    }

    // An MP3's length is an estimate, and a stream may not know its own.
    const bool lengthKnown = info.frames >= 0 && info.frames < SF_COUNT_MAX
                             && (info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_MPEG;
    const sf_count_t limit = sf_count_t(SoundFileLimits::MaxSeconds) * info.samplerate;
    // One frame past the limit tells a longer file from one of just the limit.
    const sf_count_t wanted = lengthKnown ? std::min(info.frames, limit + 1) : limit + 1;
    const auto channels = std::size_t(info.channels);
    out.samples.reserve(std::size_t(std::min(wanted, limit)) * channels);

    constexpr sf_count_t BlockFrames = 1024;
    const bool asFloat = decodesAsFloat(info.format);
    std::vector<float> floats(asFloat ? std::size_t(BlockFrames) * channels : 0);
    std::vector<std::int16_t> block(std::size_t(BlockFrames) * channels);
    sf_count_t got = 0;
    while (got < wanted) {
        const sf_count_t ask = std::min(BlockFrames, wanted - got);
        const sf_count_t read = asFloat ? sf->readFloat(file.get(), floats.data(), ask)
                                        : sf->readShort(file.get(), block.data(), ask);
        if (read <= 0)
            break;
        const auto samples = std::size_t(read) * channels;
        if (asFloat)
            std::transform(floats.begin(), floats.begin() + std::ptrdiff_t(samples), block.begin(), toSample);
        // The frame past the limit is only counted, never kept.
        const auto keep = std::size_t(std::min(read, limit - std::min(got, limit))) * channels;
        out.samples.insert(out.samples.end(), block.begin(), block.begin() + std::ptrdiff_t(keep));
        got += read;
    }
    if (got < wanted && lengthKnown) {
        check.fault = Fault::ClaimsMoreThanItHolds;
    } else if (got == 0) {
        const int error = sf->error(file.get());
        check.fault = error != SF_ERR_NO_ERROR ? Fault::Damaged : Fault::NoSound;
        if (error != SF_ERR_NO_ERROR)
            check.detail = sf->strError(file.get());
    }
    check.cut = got > limit;
    if (check.fault != Fault::None)
        out.samples.clear();
    return out;
}

} // namespace SoundFileDecoder
