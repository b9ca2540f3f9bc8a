// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "sdllibrary.h"

#include <dlfcn.h>

#include <type_traits>

namespace {

// Fills one table with SDL's functions, all or nothing: a single missing symbol makes the result
// null, so callers need not check each pointer.
const Sdl *load()
{
    // Kept loaded for the program's lifetime: SDL's threads may outlive any one object.
    void *library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    // Static, so the returned pointer outlives this call.
    static Sdl sdl;
    bool complete = true;
    auto resolve = [&](auto &function, const char *name) {
        // The cast takes its type from the field passed in, so a name paired with the wrong field
        // still compiles.
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        // Once false it stays false, whatever later lookups find.
        complete = complete && function;
    };
    resolve(sdl.SetHintWithPriority, "SDL_SetHintWithPriority");
    resolve(sdl.InitSubSystem, "SDL_InitSubSystem");
    resolve(sdl.QuitSubSystem, "SDL_QuitSubSystem");
    resolve(sdl.OpenAudioDevice, "SDL_OpenAudioDevice");
    resolve(sdl.CloseAudioDevice, "SDL_CloseAudioDevice");
    resolve(sdl.PauseAudioDevice, "SDL_PauseAudioDevice");
    resolve(sdl.LockAudioDevice, "SDL_LockAudioDevice");
    resolve(sdl.UnlockAudioDevice, "SDL_UnlockAudioDevice");
    resolve(sdl.GetAudioDeviceStatus, "SDL_GetAudioDeviceStatus");
    resolve(sdl.GetCurrentAudioDriver, "SDL_GetCurrentAudioDriver");
    resolve(sdl.BuildAudioCVT, "SDL_BuildAudioCVT");
    resolve(sdl.ConvertAudio, "SDL_ConvertAudio");
    resolve(sdl.CreateThread, "SDL_CreateThread");
    resolve(sdl.WaitThread, "SDL_WaitThread");
    resolve(sdl.GetError, "SDL_GetError");
    return complete ? &sdl : nullptr;
}

} // namespace

const Sdl *Sdl::get()
{
    // load() runs once, even if threads race to get here; a null result is kept too, so later
    // calls do not try again.
    static const Sdl *const loaded = load();
    return loaded;
}
