// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "sound/sdlaudiodevice.h"
#include "sound/outputdevice.h"
#include "sound/pipewiredevice.h"

struct Sdl;

// Where the card sounds go: the game's own PipeWire stream where a PipeWire server answers,
// through SDL's audio otherwise. A driver named in SDL_AUDIODRIVER always goes through SDL.
// The choice is made at the first start(), and again after retryStart().
class SoundOutput : public OutputDevice
{
public:
    // `library` gives SDL's functions: SDL itself by default, loaded at the first start().
    explicit SoundOutput(const Sdl *(*library)() = nullptr);

    // Loads SDL (the card sounds are converted with it) and chooses the output, the first
    // time; null when there is no output. A failure stands until retryStart().
    const Sdl *start();
    void retryStart();

    bool open() override;
    void closeLater() override;
    bool isOpen() const override;
    void play(const DeviceFormat::Samples &sound, PanLaw::Gains gains = {}) override;

    // Whether the sounds go through the game's own PipeWire stream.
    bool isPipeWire() const { return m_choice == Choice::PipeWire; }

private:
    enum class Choice { None, PipeWire, Sdl };
    OutputDevice &chosen();

    const Sdl *(*m_library)();
    SdlAudioDevice m_sdlDevice;
    PipeWireDevice m_pipeWireDevice;
    Choice m_choice = Choice::None;
};
