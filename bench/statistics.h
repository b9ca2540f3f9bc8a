// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <vector>

// All of these pass over NaN, which stands for "not measured"; NaN when nothing is left.

// The middle value; negative values (no figure) are passed over too.
double median(std::vector<double> v);
double maximum(const std::vector<double> &v);
double minimum(const std::vector<double> &v);

// The median of the ratios of runs made side by side (game run i beside floor run i).
double pairedRatio(const std::vector<double> &game, const std::vector<double> &floor);
