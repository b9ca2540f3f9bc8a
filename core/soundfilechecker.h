// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <string>

// Tells whether a player's file is a sound the game can play, before their folder is taken.
// A job of its own: playing never asks it, and checking never plays.
class SoundFileChecker
{
public:
    virtual ~SoundFileChecker() = default;

    // Why the file at `path` is no sound that can be played: empty when it is one, or when
    // the checker cannot tell.
    virtual std::string decodeError(const std::string &path) const = 0;
};
