// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "soundbank.h"

#include "core/soundfiles.h"
#include "sound/alert.h"
#include "sound/sdllibrary.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

using DeviceFormat::Samples;

// SDL_BuildAudioCVT converts a whole buffer in one go with silence padded on both sides,
// so a rate change keeps every frame (a single put into an SDL_AudioStream would not).
std::shared_ptr<Samples> convertToDevice(const Sdl &sdl, const SDL_AudioSpec &source, const Uint8 *data, Uint32 length)
{
    const Uint32 frameBytes = SDL_AUDIO_BITSIZE(source.format) / 8 * source.channels;
    if (frameBytes == 0)
        return nullptr;
    length -= length % frameBytes;
    if (length == 0)
        return nullptr;

    SDL_AudioCVT cvt;
    const int built = sdl.BuildAudioCVT(&cvt, source.format, source.channels, source.freq, Sdl::DeviceSampleFormat,
                                        DeviceFormat::Channels, DeviceFormat::Rate);
    if (built < 0)
        return nullptr;
    if (length > Uint32(INT_MAX / cvt.len_mult))
        return nullptr;

    std::vector<Uint8> work(std::size_t(length) * cvt.len_mult);
    std::memcpy(work.data(), data, length);
    cvt.buf = work.data();
    cvt.len = int(length);
    if (sdl.ConvertAudio(&cvt) < 0)
        return nullptr;

    constexpr int outFrameBytes = DeviceFormat::Channels * sizeof(std::int16_t);
    const int outBytes = cvt.len_cvt - cvt.len_cvt % outFrameBytes;
    if (outBytes <= 0)
        return nullptr;
    auto out = std::make_shared<Samples>(std::size_t(outBytes) / sizeof(std::int16_t));
    std::memcpy(out->data(), work.data(), std::size_t(outBytes));
    return out;
}

// The sound `file` holds, in the device format; null, and SDL's reason in `error`, when
// there is none. Closes `file`.
std::shared_ptr<Samples> load(const Sdl &sdl, SDL_RWops *file, std::string *error)
{
    SDL_AudioSpec source{};
    Uint8 *data = nullptr;
    Uint32 length = 0;
    if (!sdl.LoadWAV_RW(file, 1, &source, &data, &length)) {
        if (error) {
            *error = sdl.GetError();
            if (error->empty())
                *error = "not a RIFF WAVE sound";
        }
        return nullptr;
    }
    auto sound = convertToDevice(sdl, source, data, length);
    sdl.FreeWAV(data);
    if (!sound && error)
        *error = "no whole frame of sound in it";
    return sound;
}

// Smaller changes are not heard; skipping them lets a file already at the set's level (every
// shipped sound) reach the device bit for bit.
constexpr double SmallestGainDb = 0.1;

// One gain for the whole sound, measured once, so every card is heard equally loud. A quiet
// file is raised only until its true peak reaches Loudness::MaxTruePeakDb; silence is never
// raised. Gives the true peak the sound has then.
double matchLoudness(Samples &sound)
{
    const Loudness::Level level = Loudness::measure(sound, DeviceFormat::Channels, DeviceFormat::Rate);
    const double gainDb = Loudness::gainToMatch(level, DeviceFormat::Lufs);
    if (std::abs(gainDb) < SmallestGainDb)
        return level.truePeakDb;
    const double gain = std::pow(10.0, gainDb / 20.0);
    for (std::int16_t &x : sound)
        x = static_cast<std::int16_t>(std::clamp(std::lround(x * gain), long(INT16_MIN), long(INT16_MAX)));
    return level.truePeakDb + gainDb;
}

// Made at its first use, not with the bank: measuring it takes milliseconds that a window
// waiting for Play has no use for. The preparing thread makes it at the latest.
const SoundBank::Prepared &sharedAlert()
{
    static const SoundBank::Prepared alert = [] {
        auto samples = std::make_shared<const Samples>(alertSound());
        const double peak = Loudness::measure(*samples, DeviceFormat::Channels, DeviceFormat::Rate).truePeakDb;
        return SoundBank::Prepared{std::move(samples), peak};
    }();
    return alert;
}

} // namespace

SoundBank::SoundBank(std::vector<std::string> folders)
    : m_folders(std::move(folders))
{
}

SoundBank::~SoundBank()
{
    if (m_preparer)
        m_sdl->WaitThread(m_preparer, nullptr);
}

void SoundBank::start(const Sdl &sdl)
{
    if (m_sdl)
        return;
    m_sdl = &sdl;
    // Measuring a sound takes a few milliseconds; done now, while the player reads the
    // board, no pick waits for it. Without the thread, each pick prepares its own sound.
    m_preparer = sdl.CreateThread(&SoundBank::prepareAll, "zelbo-sounds", this);
}

int SoundBank::prepareAll(void *userdata)
{
    auto *self = static_cast<SoundBank *>(userdata);
    for (int number = 1; number <= int(self->m_slots.size()); ++number)
        self->prepared(number);
    sharedAlert();
    return 0;
}

const SoundBank::Prepared &SoundBank::soundFor(int value)
{
    if (value < 1 || value > Cards::Count)
        return sharedAlert();
    return prepared(Cards::soundNumber(value));
}

const SoundBank::Prepared &SoundBank::prepared(int number)
{
    Slot &slot = m_slots[std::size_t(number - 1)];
    std::call_once(slot.once, [&] {
        slot.prepared = decode(soundFileName(number));
        if (!slot.prepared.sound)
            slot.prepared = sharedAlert();
    });
    return slot.prepared;
}

SoundBank::Prepared SoundBank::decode(const std::string &name) const
{
    for (const std::string &folder : m_folders) {
        const std::string path = (std::filesystem::path(folder) / name).string();
        SDL_RWops *file = m_sdl->RWFromFile(path.c_str(), "rb");
        if (!file)
            continue;
        auto sound = load(*m_sdl, file, nullptr);
        if (!sound)
            return {};
        const double peak = matchLoudness(*sound);
        return {std::move(sound), peak};
    }
    return {};
}

std::string SoundBank::decodeError(const Sdl &sdl, const std::string &path)
{
    SDL_RWops *file = sdl.RWFromFile(path.c_str(), "rb");
    if (!file)
        return sdl.GetError();
    std::string error;
    load(sdl, file, &error);
    return error;
}
