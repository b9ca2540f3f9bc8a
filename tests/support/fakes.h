// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "core/deal.h"
#include "core/game.h"
#include "core/cardsound.h"

#include <QList>

#include <vector>

// Hears what the game asked to play.
class FakeSound : public CardSound
{
public:
    void play(int value, double place = 0.0) override
    {
        played.append(value);
        places.append(place);
    }
    void holdDevice(bool hold) override { holds.append(hold); }
    QList<int> played;
    QList<double> places; // beside played
    QList<bool> holds;
};

// Draws the given numbers in turn, then zeros.
inline Uniform fixedDraws(std::vector<double> draws)
{
    auto next = std::make_shared<size_t>(0);
    return [draws = std::move(draws), next]() { return *next < draws.size() ? draws[(*next)++] : 0.0; };
}

// All draws 0: card n holds value n, so cards n and n + 12 are a pair.
inline Uniform orderedDeal()
{
    return [] { return 0.0; };
}
