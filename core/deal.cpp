// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "deal.h"

#include <QTime>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

std::array<int, Cards::Count> dealCards(const Uniform &uniform)
{
    std::vector<int> left(Cards::Count);
    std::iota(left.begin(), left.end(), 1);

    std::array<int, Cards::Count> cards{};
    for (std::size_t n = 0; n < cards.size(); ++n) {
        const double r = uniform();
        const int m = int(left.size());
        // A source that strays outside [0, 1) must not index outside the list.
        const int k = std::clamp(int(std::floor(r * m)), 0, m - 1);
        cards[n] = left[k];
        left.erase(left.begin() + k);
    }
    return cards;
}

Uniform timeOfDayUniform()
{
    // Milliseconds since midnight: the deals differ from run to run.
    auto engine = std::make_shared<std::mt19937>(QTime::currentTime().msecsSinceStartOfDay());
    return [engine] { return std::generate_canonical<double, 32>(*engine); };
}
