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

namespace {

// Takes from `left` the element that a draw picks, out of those still there.
int takeDrawn(std::vector<int> &left, const Uniform &uniform)
{
    const double r = uniform();
    const int m = int(left.size());
    // A source that strays outside [0, 1) must not index outside the list.
    const int k = std::clamp(int(std::floor(r * m)), 0, m - 1);
    const int taken = left[std::size_t(k)];
    left.erase(left.begin() + k);
    return taken;
}

} // namespace

std::vector<int> dealCards(const Uniform &uniform, int pairs)
{
    pairs = std::clamp(pairs, 1, Cards::Pairs);
    std::vector<int> left;
    if (pairs == Cards::Pairs) {
        left.resize(Cards::Count);
        std::iota(left.begin(), left.end(), 1);
    } else {
        std::vector<int> sounds(Cards::Pairs);
        std::iota(sounds.begin(), sounds.end(), 1);
        for (int i = 0; i < pairs; ++i) {
            const int sound = takeDrawn(sounds, uniform);
            left.push_back(sound);
            left.push_back(sound + Cards::Pairs);
        }
        std::ranges::sort(left);
    }

    std::vector<int> cards;
    cards.reserve(left.size());
    while (!left.empty())
        cards.push_back(takeDrawn(left, uniform));
    return cards;
}

Uniform timeOfDayUniform()
{
    // Milliseconds since midnight: the deals differ from run to run.
    auto engine = std::make_shared<std::mt19937>(QTime::currentTime().msecsSinceStartOfDay());
    return [engine] { return std::generate_canonical<double, 32>(*engine); };
}
