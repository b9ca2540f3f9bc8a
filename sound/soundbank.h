// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "core/cards.h"
#include "core/soundfilechecker.h"
#include "sound/deviceformat.h"

#include <array>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct Sdl;
struct SDL_Thread;

// The twelve card sounds, ready to play. A card's file is any sound that libsndfile decodes
// within SoundFileLimits (SoundFileDecoder), opened only when it is a regular file; its first
// seconds at most are converted once to the device format by SDL, brought to the card
// sounds' loudness with one gain and kept for the object's lifetime. A file that is missing,
// no regular file, or gives no sound plays the alert instead.
class SoundBank
{
public:
    using Sound = std::shared_ptr<const DeviceFormat::Samples>;
    // A sound ready to play, and its true peak as it is: how far a channel of it may be
    // raised when it is placed (see PanLaw).
    struct Prepared
    {
        Sound sound;
        double truePeakDb = -std::numeric_limits<double>::infinity();
    };

    // A file is taken from the first folder that has it, even if that copy is broken:
    // a player's own folder listed first overrides the installed sounds.
    explicit SoundBank(std::vector<std::string> folders);
    // Waits for the preparing thread.
    ~SoundBank();

    SoundBank(const SoundBank &) = delete;
    SoundBank &operator=(const SoundBank &) = delete;

    // SDL is up: all twelve are prepared on a thread of their own from now on, so a pick does
    // not wait for them. Later calls change nothing.
    void start(const Sdl &sdl);

    bool isStarted() const { return m_sdl != nullptr; }

    // The sound of card value 1..24, the alert for any other value. Only once started.
    const Prepared &soundFor(int value);

    // The sound of the file open at `fd` (left open), in the device format, faded out at its
    // end when it was cut to SoundFileLimits::MaxSeconds; or why there is none. Without
    // `sdl` it is only decoded, and `sound` stays null. Never throws std::bad_alloc: memory
    // that runs out is a fault of the file's.
    struct Loaded
    {
        SoundFileCheck check;
        std::shared_ptr<DeviceFormat::Samples> sound;
    };
    static Loaded load(const Sdl *sdl, int fd);

private:
    Prepared decode(const std::string &name) const;
    const Prepared &prepared(int number);
    static int prepareAll(void *userdata);

    std::vector<std::string> m_folders;
    const Sdl *m_sdl = nullptr;
    // Each sound prepared once: by the preparing thread, or by the first pick that needs it
    // before that thread gets to it.
    struct Slot
    {
        std::once_flag once;
        Prepared prepared;
    };
    std::array<Slot, Cards::Pairs> m_slots;
    // An SDL thread: SDL keeps per-thread state (its error text) that only its own threads
    // free when they end.
    SDL_Thread *m_preparer = nullptr;
};
