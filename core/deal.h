// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "cards.h"

#include <functional>
#include <vector>

// A source of uniform random numbers in [0, 1).
using Uniform = std::function<double()>;

// Deals the values of `pairs` pairs to cards 1..2 * pairs: for card n, k = floor(r * m) + 1
// picks from the m values left, in ascending order, and the value is taken out of the list.
// One draw per card. The whole deck deals all values 1..Cards::Count; a smaller board first
// draws which of the sounds it plays, the same way, one draw per pair, and deals the values
// v and v + Cards::Pairs of each. Element 0 is card 1.
std::vector<int> dealCards(const Uniform &uniform, int pairs = Cards::Pairs);

// The game's own generator, seeded from the time of day.
Uniform timeOfDayUniform();
