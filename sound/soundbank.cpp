// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "soundbank.h"

#include "core/regularfile.h"
#include "core/soundfiles.h"
#include "sound/alert.h"
#include "sound/sdllibrary.h"
#include "sound/soundfiledecoder.h"

#include <QFile>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <new>
#include <unistd.h>

namespace {

using DeviceFormat::Samples;

using Fault = SoundFileCheck::Fault;

// How long a sound cut to SoundFileLimits::MaxSeconds takes to fade out: no click at the cut.
constexpr int FadeFrames = DeviceFormat::Rate / 20;

// SDL_BuildAudioCVT converts a whole buffer in one go with silence padded on both sides,
// so a rate change keeps every frame (a single put into an SDL_AudioStream would not).
// `source` is interleaved 16-bit at the file's rate and channels.
std::shared_ptr<Samples> convertToDevice(const Sdl &sdl, const std::vector<std::int16_t> &source, SoundFileCheck &check)
{
    SDL_AudioCVT cvt;
    const int built = sdl.BuildAudioCVT(&cvt, Sdl::DeviceSampleFormat, Uint8(check.channels), check.rate,
                                        Sdl::DeviceSampleFormat, DeviceFormat::Channels, DeviceFormat::Rate);
    const std::size_t length = source.size() * sizeof(std::int16_t);
    if (built < 0 || length > std::size_t(INT_MAX / cvt.len_mult)) {
        check.fault = Fault::ConversionFailed;
        check.detail = built < 0 ? sdl.GetError() : "too long to convert";
        return nullptr;
    }
    std::vector<Uint8> work(length * std::size_t(cvt.len_mult));
    std::memcpy(work.data(), source.data(), length);
    cvt.buf = work.data();
    cvt.len = int(length);
    if (sdl.ConvertAudio(&cvt) < 0) {
        check.fault = Fault::ConversionFailed;
        check.detail = sdl.GetError();
        return nullptr;
    }

    constexpr int outFrameBytes = DeviceFormat::Channels * sizeof(std::int16_t);
    const int outBytes = cvt.len_cvt - cvt.len_cvt % outFrameBytes;
    if (outBytes <= 0) {
        check.fault = Fault::NoSound;
        return nullptr;
    }
    auto out = std::make_shared<Samples>(std::size_t(outBytes) / sizeof(std::int16_t));
    std::memcpy(out->data(), work.data(), std::size_t(outBytes));
    return out;
}

void fadeOut(Samples &sound)
{
    const std::size_t frames = sound.size() / DeviceFormat::Channels;
    const std::size_t fade = std::min<std::size_t>(frames, FadeFrames);
    for (std::size_t i = 0; i < fade; ++i) {
        const double gain = double(fade - 1 - i) / double(fade);
        for (std::size_t c = 0; c < DeviceFormat::Channels; ++c) {
            std::int16_t &x = sound[(frames - fade + i) * DeviceFormat::Channels + c];
            x = std::int16_t(std::lround(x * gain));
        }
    }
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
        // A FIFO, a device or a folder in a sound's place is a broken copy, never waited on.
        const RegularFile::Opened opened = RegularFile::openForReading(QFile::decodeName(path.c_str()));
        if (opened.missing)
            continue;
        if (!opened.isOpen())
            return {};
        Loaded loaded = load(m_sdl, opened.fd);
        ::close(opened.fd);
        if (!loaded.sound)
            return {};
        try {
            const double peak = matchLoudness(*loaded.sound);
            return {std::move(loaded.sound), peak};
        } catch (const std::bad_alloc &) {
            return {};
        }
    }
    return {};
}

SoundBank::Loaded SoundBank::load(const Sdl *sdl, int fd)
{
    Loaded loaded;
    try {
        SoundFileDecoder::Decoded decoded = SoundFileDecoder::decode(fd);
        loaded.check = decoded.check;
        if (loaded.check.fault != Fault::None || !sdl)
            return loaded;
        loaded.sound = convertToDevice(*sdl, decoded.samples, loaded.check);
        if (loaded.sound && loaded.check.cut)
            fadeOut(*loaded.sound);
    } catch (const std::bad_alloc &) {
        loaded.check.fault = Fault::OutOfMemory;
        loaded.sound.reset();
    }
    return loaded;
}
