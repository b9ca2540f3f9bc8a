// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "cards.h"

#include <array>

// A board: how many pairs lie on it, and the grid of columns and rows they fill.
struct Board
{
    int pairs = Cards::Pairs;
    int columns = 6;
    int rows = 4;

    constexpr int cards() const { return 2 * pairs; }
    // The card that lies `columnSteps` columns right and `rowSteps` rows down from `card`
    // (both 1..cards()), wrapping at the grid's edges: where an arrow key moves to.
    constexpr int cardAfterStep(int card, int columnSteps, int rowSteps) const
    {
        const int column = ((card - 1) % columns + columnSteps % columns + columns) % columns;
        const int row = ((card - 1) / columns + rowSteps % rows + rows) % rows;
        return row * columns + column + 1;
    }
    constexpr bool operator==(const Board &) const = default;
};

namespace Boards {

// Smallest first. The last is the whole deck, the default.
constexpr std::array<Board, 6> All{{{3, 3, 2}, {4, 4, 2}, {6, 4, 3}, {8, 4, 4}, {10, 5, 4}, {12, 6, 4}}};
constexpr Board Full = All.back();
static_assert(Full.pairs == Cards::Pairs && Full.cards() == Cards::Count);

// The board of `pairs` pairs, if there is one.
constexpr const Board *find(int pairs)
{
    for (const Board &board : All)
        if (board.pairs == pairs)
            return &board;
    return nullptr;
}

} // namespace Boards
