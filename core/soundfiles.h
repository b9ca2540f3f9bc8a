// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "core/deck.h"

#include <string>

// "01.dat" .. "12.dat": the file of each of the twelve card sounds. The player may replace
// them, so they are files beside the program rather than built in.
inline std::string soundFileName(int soundNumber)
{
    std::string name = "00.dat";
    name[0] = char('0' + soundNumber / 10);
    name[1] = char('0' + soundNumber % 10);
    return name;
}

// The Notes set lies in this folder below the Classic set's.
constexpr const char *NotesFolder = Deck::NotesFolder;
// And the Instruments set in this one.
constexpr const char *InstrumentsFolder = Deck::InstrumentsFolder;
