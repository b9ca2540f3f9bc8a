// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "cardsoundplayer.h"

#include "sound/alert.h"
#include "sound/soundbank.h"
#include "sound/soundoutput.h"

#include "sound/sdllibrary.h"

struct CardSoundPlayer::Impl
{
    explicit Impl(std::vector<std::string> classicFolders)
        : folders(std::move(classicFolders))
        , bank(std::make_unique<SoundBank>(folders))
    {
    }

    // Declared first, so it goes last: the bank's thread still uses SDL.
    SoundOutput device;
    std::vector<std::string> folders;
    std::unique_ptr<SoundBank> bank;
    bool held = false;

    bool start()
    {
        const Sdl *sdl = device.start();
        if (!sdl)
            return false;
        bank->start(*sdl);
        return true;
    }

    // The files as they are now. The old bank's thread is waited for first.
    void renewBank()
    {
        bank.reset();
        bank = std::make_unique<SoundBank>(folders);
    }
};

CardSoundPlayer::CardSoundPlayer(std::vector<std::string> folders)
    : d(std::make_unique<Impl>(std::move(folders)))
{
}

CardSoundPlayer::~CardSoundPlayer() = default;

void CardSoundPlayer::play(int value, double place)
{
    if (!d->start())
        return;
    const SoundBank::Prepared &prepared = d->bank->soundFor(value);
    if (!d->device.open())
        return;
    d->device.play(*prepared.sound, PanLaw::gainsFor(place, prepared.truePeakDb));
    if (!d->held)
        d->device.closeLater();
}

void CardSoundPlayer::holdDevice(bool hold)
{
    d->held = hold;
    if (hold) {
        // Each game hears the files as they are at its start: one gone since the last
        // game plays the alert, one replaced plays anew.
        if (d->bank->isStarted())
            d->renewBank();
        d->device.retryStart(); // a new game may find a device the last one lacked
        if (d->start())
            d->device.open();
    } else {
        // Closing waits out SDL's drain delay (two buffers, 92 ms through the pulseaudio
        // driver); the pick that ends a game must not wait for it.
        d->device.closeLater();
    }
}

void CardSoundPlayer::useFolders(const std::vector<std::string> &folders)
{
    d->folders = folders;
    d->renewBank();
}

bool CardSoundPlayer::isDeviceOpen() const
{
    return d->device.isOpen();
}

std::vector<std::int16_t> CardSoundPlayer::alertSamples()
{
    return alertSound();
}
