// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "cardsoundfilechecker.h"

#include "sound/sdllibrary.h"
#include "sound/soundbank.h"

SoundFileCheck CardSoundFileChecker::check(int fd) const
{
    return SoundBank::load(Sdl::get(), fd).check;
}
