// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "statistics.h"

#include <algorithm>
#include <cmath>

// Reduces lists of measurements to one figure. pairedRatio divides entry by entry and hands the
// ratios to median, which sorts its own copy; maximum and minimum share extreme. With {4, -1, 1,
// 3} median drops -1, sorts the rest to {1, 3, 4} and gives 3.
double median(std::vector<double> v)
{
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return std::isnan(x) || x < 0; }), v.end());
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

namespace {

template <typename Better>
double extreme(const std::vector<double> &v, Better better)
{
    // NaN marks that nothing was taken yet; comparing with it is false, hence the isnan(m) test.
    double m = NAN;
    for (double x : v)
        if (!std::isnan(x) && (std::isnan(m) || better(x, m)))
            m = x;
    return m;
}

} // namespace

double maximum(const std::vector<double> &v)
{
    return extreme(v, [](double x, double m) { return x > m; });
}

double minimum(const std::vector<double> &v)
{
    return extreme(v, [](double x, double m) { return x < m; });
}

double pairedRatio(const std::vector<double> &game, const std::vector<double> &floor)
{
    std::vector<double> r;
    for (std::size_t i = 0; i < std::min(game.size(), floor.size()); ++i)
        if (floor[i] > 0 && game[i] >= 0)
            r.push_back(game[i] / floor[i]);
    return median(r);
}
