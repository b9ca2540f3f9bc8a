// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "fakes.h"

#include "core/game.h"

#include <QStringList>

// The seats' names in turn order, as the game shows and says them.
inline QStringList seatNames(const Game &game)
{
    QStringList names;
    for (int i = 0; i < int(game.seats().size()); ++i)
        names << game.seatName(i);
    return names;
}

// A game on the ordered deal (cards n and n + 12 are a pair), with `Sound` hearing the picks.
template <typename Sound = FakeSound>
struct GameFixture
{
    Sound sound;
    Game game{sound, orderedDeal()};

    // Finds the pairs from..to of the whole deck in order: card v, then card v + 12.
    void findPairs(int from, int to)
    {
        for (int v = from; v <= to; ++v) {
            game.pickCard(v);
            game.pickCard(v + Cards::Pairs);
        }
    }
};
