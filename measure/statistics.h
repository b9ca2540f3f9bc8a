// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once
// The figures the bench and the tests report. NaN is the one mark of "not measured": it is
// left out, and every other value, a negative one too, counts.

#include <vector>

namespace measure {

// NaN when nothing was measured.
double median(std::vector<double> v);
double maximum(const std::vector<double> &v);
double minimum(const std::vector<double> &v);
// The median of game[i] / floor[i] over the pairs measured on both sides with a floor above 0.
double pairedRatio(const std::vector<double> &game, const std::vector<double> &floor);

} // namespace measure
