// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "statistics.h"

#include <algorithm>
#include <cmath>

namespace measure {

namespace {

// Works on its own copy, so the caller's vector keeps its NaNs and its index pairing.
std::vector<double> measured(std::vector<double> v)
{
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return std::isnan(x); }), v.end());
    return v;
}

} // namespace

double median(std::vector<double> v)
{
    // NaN goes before the sort, since it compares false with everything and breaks the ordering
    // std::sort relies on.
    v = measured(std::move(v));
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    // An even count averages the two middle values: 1, 2, 4, 10 gives 3.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double maximum(const std::vector<double> &v)
{
    const std::vector<double> m = measured(v);
    return m.empty() ? NAN : *std::max_element(m.begin(), m.end());
}

double minimum(const std::vector<double> &v)
{
    const std::vector<double> m = measured(v);
    return m.empty() ? NAN : *std::min_element(m.begin(), m.end());
}

double pairedRatio(const std::vector<double> &game, const std::vector<double> &floor)
{
    std::vector<double> r;
    // Pairs go by index up to the shorter list; a NaN floor already fails the test above 0.
    for (std::size_t i = 0; i < std::min(game.size(), floor.size()); ++i)
        if (floor[i] > 0 && !std::isnan(game[i]))
            r.push_back(game[i] / floor[i]);
    return median(r);
}

} // namespace measure
