// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <SDL.h>

// SDL is loaded at the first holdDevice or pick, not with the program: its audio and video
// back ends pull in some forty libraries, a sixth of the game's memory at start-up, that a
// window waiting for Play has no use for.
struct Sdl
{
    decltype(&SDL_SetHintWithPriority) SetHintWithPriority;
    decltype(&SDL_InitSubSystem) InitSubSystem;
    decltype(&SDL_QuitSubSystem) QuitSubSystem;
    decltype(&SDL_OpenAudioDevice) OpenAudioDevice;
    decltype(&SDL_CloseAudioDevice) CloseAudioDevice;
    decltype(&SDL_PauseAudioDevice) PauseAudioDevice;
    decltype(&SDL_LockAudioDevice) LockAudioDevice;
    decltype(&SDL_UnlockAudioDevice) UnlockAudioDevice;
    decltype(&SDL_GetAudioDeviceStatus) GetAudioDeviceStatus;
    decltype(&SDL_GetCurrentAudioDriver) GetCurrentAudioDriver;
    decltype(&SDL_BuildAudioCVT) BuildAudioCVT;
    decltype(&SDL_ConvertAudio) ConvertAudio;
    decltype(&SDL_CreateThread) CreateThread;
    decltype(&SDL_WaitThread) WaitThread;
    decltype(&SDL_GetError) GetError;

    // The device format's samples in SDL's terms: signed 16-bit, the machine's byte order.
    static constexpr SDL_AudioFormat DeviceSampleFormat = AUDIO_S16SYS;

    // Null when the library or one of its functions is missing: then there is no device.
    static const Sdl *get();
};
