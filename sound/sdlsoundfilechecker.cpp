// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "sdlsoundfilechecker.h"

#include "sound/sdllibrary.h"
#include "sound/soundbank.h"

// Passes the path to SoundBank::decodeError; an empty answer means the file decodes or SDL is not
// there to try it.
std::string SdlSoundFileChecker::decodeError(const std::string &path) const
{
    const Sdl *sdl = Sdl::get();
    return sdl ? SoundBank::decodeError(*sdl, path) : std::string();
}
