// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "cards.h"

#include <array>
#include <functional>

// A source of uniform random numbers in [0, 1).
using Uniform = std::function<double()>;

// Deals the values 1..Cards::Count to cards 1..Cards::Count: for card n, k = floor(r * m) + 1
// picks from the m values left, and the value is taken out of the list. One draw per card.
// Element 0 is card 1.
std::array<int, Cards::Count> dealCards(const Uniform &uniform);

// The game's own generator, seeded from the time of day.
Uniform timeOfDayUniform();
