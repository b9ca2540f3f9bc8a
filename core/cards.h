// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "core/deck.h"

// The deck: card values 1..24 make twelve pairs. Values v and v + 12 are a pair and play
// the same sound, number v.
namespace Cards {

constexpr int Count = Deck::Count;
constexpr int Pairs = Deck::Pairs;

// 1..12: which of the twelve sounds a card value plays.
constexpr int soundNumber(int value)
{
    return (value - 1) % Pairs + 1;
}

constexpr bool isPair(int a, int b)
{
    return a != b && soundNumber(a) == soundNumber(b);
}

} // namespace Cards
