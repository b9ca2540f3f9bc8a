// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "board.h"

// Where a card's sound is heard: from its column's place between left and right, or centred
// (the same samples in both ears).
enum class Placement { Columns, Centre };

namespace SoundPlace {

// A place runs from -1 (the far left) through 0 (centred) to 1 (the far right). How far
// apart the ears hear those ends is the sound system's pan law.
constexpr double Centre = 0.0;

// Column 0..columns - 1 of a row: the first on the left, the last on the right, the others
// evenly between. Measured in columns, not pixels, so a 3 × 2 board spreads as wide as
// the 6 × 4 one.
constexpr double ofColumn(int column, int columns)
{
    if (columns < 2)
        return Centre;
    return -1.0 + 2.0 * double(column) / double(columns - 1);
}

// Card 1..board.cards().
constexpr double ofCard(const Board &board, int card)
{
    return ofColumn((card - 1) % board.columns, board.columns);
}

} // namespace SoundPlace
