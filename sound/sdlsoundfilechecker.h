// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "core/soundfilechecker.h"

// Decodes a file as a card's sound would be decoded, and gives SDL's reason when it cannot be.
class SdlSoundFileChecker : public SoundFileChecker
{
public:
    // Empty when SDL cannot be loaded: then nothing plays anyway.
    std::string decodeError(const std::string &path) const override;
};
