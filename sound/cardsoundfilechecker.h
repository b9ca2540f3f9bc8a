// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "core/soundfilechecker.h"

// Loads a file as a card's sound is loaded (SoundBank::load): decoded by libsndfile and, where
// SDL can be loaded, converted to the device format by SDL, so what it finds is what a card
// would play.
class CardSoundFileChecker : public SoundFileChecker
{
public:
    SoundFileCheck check(int fd) const override;
};
