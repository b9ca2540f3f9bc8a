// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "core/cardsound.h"
#include "sound/deviceformat.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Card sounds through the game's own PipeWire stream where a PipeWire server answers, else
// through SDL's audio subsystem (see SoundOutput). libsndfile decodes the files and SDL
// converts them either way; they stay out of this header, and all three libraries are loaded
// at run time, at the first holdDevice or pick.
//
// Each card's file is decoded (its first SoundFileLimits::MaxSeconds at most), converted to
// the device format, matched in loudness and kept (see SoundBank); all twelve are prepared as
// soon as SDL is up, and again at each game's start or change of folders. A missing file, one
// that is no regular file, or one that gives no sound plays the alert instead, at the same
// loudness, so the game goes on.
//
// No output device: a pick returns at once, silently. A subsystem that failed to start is
// tried again at the next holdDevice(true). SDL's "dummy" driver does open, and plays to
// nowhere in real time, so the game keeps the pace it has with sound.
//
// A device lost mid-game (unplugged, its sound server gone) ends the pick that was playing
// on it at once; the next pick opens whatever output is there by then.
//
// An open device costs CPU even when silent, so it is open only while held (one game),
// or for the length of a single unheld pick. It closes in the background; the next open
// waits for that.
class CardSoundPlayer : public CardSound
{
public:
    // Every sound plays at DeviceFormat::Lufs, as measured on the device's two channels. A
    // quiet file is raised only until its true peak reaches Loudness::MaxTruePeakDb; silence
    // is never raised.

    // A file is taken from the first folder that has it, even if that copy is broken:
    // a player's own folder listed first overrides the installed sounds.
    explicit CardSoundPlayer(std::vector<std::string> folders = {"."});
    ~CardSoundPlayer() override;

    CardSoundPlayer(const CardSoundPlayer &) = delete;
    CardSoundPlayer &operator=(const CardSoundPlayer &) = delete;

    // `place`: see PanLaw for how it is heard.
    void play(int value, double place = 0.0) override;
    void holdDevice(bool hold) override;
    void useFolders(const std::vector<std::string> &folders) override;

    // True from opening the output device until it has been closed again.
    bool isDeviceOpen() const;

    // The alert, as interleaved samples in the device format.
    static std::vector<std::int16_t> alertSamples();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
