#include "sdlcardsound.h"

#include "core/cards.h"
#include "core/soundfiles.h"
#include "sound/loudness.h"
#include "sound/sdllibrary.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <numbers>
#include <semaphore>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

using Samples = std::vector<std::int16_t>;

constexpr SDL_AudioFormat Format = AUDIO_S16SYS;

Clock::duration framesToDuration(std::size_t frames)
{
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::nanoseconds(frames * 1'000'000'000ull / SdlCardSound::Rate));
}

// SDL_BuildAudioCVT converts a whole buffer in one go with silence padded on both sides,
// so a rate change keeps every frame (a single put into an SDL_AudioStream would not).
std::shared_ptr<Samples> convertToDevice(const Sdl &sdl, const SDL_AudioSpec &spec,
                                               const Uint8 *data, Uint32 length)
{
    const Uint32 frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    if (frameBytes == 0)
        return nullptr;
    length -= length % frameBytes;
    if (length == 0)
        return nullptr;

    SDL_AudioCVT cvt;
    if (sdl.BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, Format,
                          SdlCardSound::Channels, SdlCardSound::Rate) < 0)
        return nullptr;
    if (length > Uint32(INT_MAX / cvt.len_mult))
        return nullptr;

    std::vector<Uint8> work(std::size_t(length) * cvt.len_mult);
    std::memcpy(work.data(), data, length);
    cvt.buf = work.data();
    cvt.len = int(length);
    if (sdl.ConvertAudio(&cvt) < 0)
        return nullptr;

    constexpr int outFrameBytes = SdlCardSound::Channels * sizeof(std::int16_t);
    const int outBytes = cvt.len_cvt - cvt.len_cvt % outFrameBytes;
    if (outBytes <= 0)
        return nullptr;
    auto out = std::make_shared<Samples>(std::size_t(outBytes) / sizeof(std::int16_t));
    std::memcpy(out->data(), work.data(), std::size_t(outBytes));
    return out;
}

// Smaller changes are not heard; skipping them lets a file already at the set's level (every
// shipped sound) reach the device bit for bit.
constexpr double SmallestGainDb = 0.1;

// One gain for the whole sound, measured once, so every card is heard equally loud.
void matchLoudness(Samples &sound)
{
    const Loudness::Level level = Loudness::measure(sound, SdlCardSound::Channels, SdlCardSound::Rate);
    const double gainDb = Loudness::gainToMatch(level, SdlCardSound::DeviceLufs);
    if (std::abs(gainDb) < SmallestGainDb)
        return;
    const double gain = std::pow(10.0, gainDb / 20.0);
    for (std::int16_t &x : sound)
        x = static_cast<std::int16_t>(std::clamp(std::lround(x * gain), long(INT16_MIN), long(INT16_MAX)));
}

} // namespace

struct SdlCardSound::Impl
{
    std::vector<std::string> folders;
    // Each card sound decoded, converted and matched in loudness once: by the preparing
    // thread, or by the first pick that needs it before that thread gets to it.
    struct Prepared
    {
        std::once_flag once;
        std::shared_ptr<const Samples> sound;
    };
    std::array<Prepared, Cards::Pairs> prepared;
    // An SDL thread: SDL keeps per-thread state (its error text) that only its own threads
    // free when they end.
    SDL_Thread *preparer = nullptr;
    std::shared_ptr<const Samples> alert = std::make_shared<Samples>(alertSamples());

    const Sdl *sdl = nullptr; // set once SDL's audio subsystem is up
    bool sdlUp = false;
    bool initFailed = false;
    bool held = false;
    int bufferFrames = BufferFrames; // by the driver SDL chose
    SDL_AudioDeviceID device = 0;
    std::atomic<bool> deviceOpen{false};
    // Closing waits for SDL's own drain delay; an unheld pick lets this thread pay it.
    std::thread closer;

    // Shared with the audio callback; written under the device lock, or by the callback
    // before it releases `ended`.
    const Samples *playing = nullptr;
    std::size_t position = 0;
    Clock::time_point firstAt;
    Clock::time_point lastAt;
    std::size_t lastFrames = 0;
    std::binary_semaphore ended{0};
    // When SDL last asked for sound: a server that went away without SDL noticing (its
    // pipewire driver) simply stops asking.
    std::atomic<Clock::rep> lastFillAt{0};

    static void fill(void *userdata, Uint8 *stream, int length)
    {
        auto *self = static_cast<Impl *>(userdata);
        self->lastFillAt = Clock::now().time_since_epoch().count();
        const std::size_t room = std::size_t(length) / sizeof(std::int16_t);
        std::size_t n = 0;
        if (const Samples *sound = self->playing) {
            const auto now = Clock::now();
            if (self->position == 0)
                self->firstAt = now;
            n = std::min(room, sound->size() - self->position);
            std::memcpy(stream, sound->data() + self->position, n * sizeof(std::int16_t));
            self->position += n;
            if (self->position == sound->size()) {
                self->lastAt = now;
                self->lastFrames = n / Channels;
                self->playing = nullptr;
                self->ended.release();
            }
        }
        std::memset(stream + n * sizeof(std::int16_t), 0, std::size_t(length) - n * sizeof(std::int16_t));
    }

    bool startSdl()
    {
        if (sdlUp)
            return true;
        if (initFailed)
            return false;
        const Sdl *library = Sdl::get();
        if (!library) {
            initFailed = true;
            return false;
        }
        // Ctrl-C and SIGTERM must still end the game.
        library->SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
        // SDL tries its pulseaudio driver first. On a PipeWire desktop that stream goes
        // through PipeWire's PulseAudio front and runs dry now and then, where SDL's own
        // pipewire driver does not: so PipeWire first, then SDL's usual order. A driver the
        // player names in SDL_AUDIODRIVER wins over this hint.
        library->SetHintWithPriority(SDL_HINT_AUDIODRIVER, "pipewire", SDL_HINT_NORMAL);
        bool up = library->InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!up && library->SetHintWithPriority(SDL_HINT_AUDIODRIVER, nullptr, SDL_HINT_NORMAL))
            up = library->InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!up) {
            initFailed = true;
            return false;
        }
        sdl = library;
        sdlUp = true;
        bufferFrames = bufferFramesFor(sdl->GetCurrentAudioDriver());
        // Measuring a sound takes a few milliseconds; done now, while the player reads the
        // board, no pick waits for it. Without the thread, each pick prepares its own sound.
        preparer = sdl->CreateThread(&Impl::prepareAll, "zelbo-sounds", this);
        return true;
    }

    static int prepareAll(void *userdata)
    {
        auto *self = static_cast<Impl *>(userdata);
        for (int number = 1; number <= int(self->prepared.size()); ++number)
            self->preparedSound(number);
        return 0;
    }

    // SDL marks a device stopped when it is lost (unplugged, its server gone, a failed
    // write) and never plays on it again.
    bool deviceLost() const { return sdl->GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED; }

    bool openDevice()
    {
        joinCloser();
        // A lost device is given up, so the next pick finds whatever output is there now.
        if (device != 0 && deviceLost())
            closeNow();
        if (device != 0)
            return true;
        if (!startSdl())
            return false;
        SDL_AudioSpec want{};
        want.freq = Rate;
        want.format = Format;
        want.channels = Channels;
        want.samples = Uint16(bufferFrames);
        want.callback = &Impl::fill;
        want.userdata = this;
        // No changes allowed: SDL converts to the hardware itself, our sounds stay as made.
        device = sdl->OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (device == 0)
            return false;
        deviceOpen = true;
        return true;
    }

    void joinCloser()
    {
        if (closer.joinable())
            closer.join();
    }

    void closeNow()
    {
        joinCloser();
        if (device != 0) {
            sdl->CloseAudioDevice(device);
            device = 0;
            deviceOpen = false;
        }
    }

    void closeLater()
    {
        if (device == 0)
            return;
        joinCloser();
        closer = std::thread([this, id = device] {
            sdl->CloseAudioDevice(id);
            deviceOpen = false;
        });
        device = 0;
    }

    std::shared_ptr<Samples> decode(const std::string &name) const
    {
        for (const std::string &folder : folders) {
            const std::string path = (std::filesystem::path(folder) / name).string();
            SDL_RWops *file = sdl->RWFromFile(path.c_str(), "rb");
            if (!file)
                continue;
            SDL_AudioSpec spec{};
            Uint8 *data = nullptr;
            Uint32 length = 0;
            if (!sdl->LoadWAV_RW(file, 1, &spec, &data, &length))
                return nullptr;
            auto sound = convertToDevice(*sdl, spec, data, length);
            sdl->FreeWAV(data);
            if (sound)
                matchLoudness(*sound);
            return sound;
        }
        return nullptr;
    }

    const std::shared_ptr<const Samples> &preparedSound(int number)
    {
        Prepared &slot = prepared[std::size_t(number - 1)];
        std::call_once(slot.once, [&] {
            auto sound = decode(soundFileName(number));
            slot.sound = sound ? std::move(sound) : alert;
        });
        return slot.sound;
    }

    std::shared_ptr<const Samples> soundFor(int value)
    {
        if (value < 1 || value > Cards::Count)
            return alert;
        return preparedSound(Cards::soundNumber(value));
    }

    void play(const Samples &sound)
    {
        sdl->LockAudioDevice(device);
        playing = &sound;
        position = 0;
        sdl->UnlockAudioDevice(device);
        sdl->PauseAudioDevice(device, 0);

        const auto length = framesToDuration(sound.size() / Channels);
        // SDL 2 tells no device latency; back ends keep about one buffer queued ahead.
        const auto latency = framesToDuration(std::size_t(bufferFrames));
        // A stalled device must not hang the game, nor a lost one make the player wait for
        // a sound that nobody hears.
        const auto started = Clock::now();
        const auto deadline = started + length + latency + std::chrono::seconds(2);
        // Asked for nothing in ten buffers' time: nobody is listening at the other end.
        const auto silentFor = [&] {
            const auto last = std::max(started, Clock::time_point(Clock::duration(lastFillAt.load())));
            return Clock::now() - last;
        };
        const auto stallLimit = 10 * latency + std::chrono::milliseconds(100);
        bool done = false;
        bool stalled = false;
        while (!done && Clock::now() < deadline && !deviceLost() && !stalled) {
            done = ended.try_acquire_for(std::chrono::milliseconds(20));
            stalled = !done && silentFor() > stallLimit;
        }
        if (!done) {
            sdl->LockAudioDevice(device);
            playing = nullptr;
            sdl->UnlockAudioDevice(device);
            (void)ended.try_acquire();
            // Given up like a lost one: the next pick opens whatever output is there then.
            if (stalled)
                closeLater();
            return;
        }
        // The later of: the whole length since the first buffer, the end of the last buffer's
        // share; either way plus what sits in the device ahead of it.
        const auto handedOver = std::max(firstAt + length, lastAt + framesToDuration(lastFrames));
        std::this_thread::sleep_until(handedOver + latency);
    }
};

SdlCardSound::SdlCardSound(std::vector<std::string> folders)
    : d(std::make_unique<Impl>())
{
    d->folders = std::move(folders);
}

SdlCardSound::~SdlCardSound()
{
    if (d->preparer)
        d->sdl->WaitThread(d->preparer, nullptr);
    d->closeNow();
    if (d->sdlUp)
        d->sdl->QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlCardSound::play(int value)
{
    if (!d->startSdl())
        return;
    const auto sound = d->soundFor(value);
    if (!d->openDevice())
        return;
    d->play(*sound);
    if (!d->held)
        d->closeLater();
}

void SdlCardSound::holdDevice(bool hold)
{
    d->held = hold;
    if (hold) {
        d->initFailed = false; // a new game may find a device the last one lacked
        d->openDevice();
    } else {
        // Closing waits out SDL's drain delay (two buffers, 92 ms through the pulseaudio
        // driver); the pick that ends a game must not wait for it.
        d->closeLater();
    }
}

int SdlCardSound::bufferFramesFor(const char *driver)
{
    // SDL's pulseaudio driver asks the server to queue one buffer; its pipewire driver fills
    // one buffer per cycle of the server's graph, from a thread that is not real-time.
    // Either way one buffer is all the slack SDL's thread has before the server plays a
    // gap. The disk and dummy drivers keep the small one.
    if (driver && std::strcmp(driver, "pulseaudio") == 0)
        return PulseAudioBufferFrames;
    if (driver && std::strcmp(driver, "pipewire") == 0)
        return PipeWireBufferFrames;
    return BufferFrames;
}

bool SdlCardSound::isDeviceOpen() const
{
    return d->deviceOpen;
}

std::vector<std::int16_t> SdlCardSound::alertSamples()
{
    // A soft "bip-bop", high then low: plainly not a card, never harsh.
    struct Tone
    {
        double frequency;
        double start;
        double length;
    };
    constexpr Tone tones[] = {{880.0, 0.0, 0.11}, {660.0, 0.14, 0.11}};
    constexpr double total = 0.25;
    // As loud as the card sounds: -18 LUFS, measured over its whole length.
    constexpr double level = 0.2133 * 32767;
    constexpr double fade = 0.012;
    constexpr double pi = std::numbers::pi;

    Samples out(std::size_t(total * Rate) * Channels, 0);
    for (const Tone &tone : tones) {
        const int first = int(tone.start * Rate);
        const int count = int(tone.length * Rate);
        for (int i = 0; i < count; ++i) {
            const double t = double(i) / Rate;
            const double edge = std::min(t, tone.length - t);
            const double envelope = edge < fade ? 0.5 - 0.5 * std::cos(pi * edge / fade) : 1.0;
            const auto v = std::int16_t(std::lround(level * envelope * std::sin(2 * pi * tone.frequency * t)));
            for (int c = 0; c < Channels; ++c)
                out[std::size_t(first + i) * Channels + c] = v;
        }
    }
    return out;
}
