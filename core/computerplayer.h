// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "deal.h"

#include <deque>
#include <utility>
#include <vector>

// How well the computer plays: how many of the cards shown last it remembers.
enum class ComputerLevel { Off, Easy, Medium, Hard };

// A player who remembers the last cards shown, by anyone, and picks from that memory: a pair
// it has heard both cards of, it takes; where it knows nothing, it tries a card it has not
// heard. Its only chance is the random source it is given, so a seeded game is played alike.
class ComputerPlayer
{
public:
    // Remembers every card it has heard.
    static constexpr int Everything = -1;
    // The cards the computer remembers at `level`.
    static constexpr int memoryOf(ComputerLevel level)
    {
        switch (level) {
        case ComputerLevel::Easy:
            return 1;
        case ComputerLevel::Medium:
            return 4;
        case ComputerLevel::Hard:
        case ComputerLevel::Off:
            break;
        }
        return Everything;
    }

    explicit ComputerPlayer(int memory = Everything);

    int memory() const { return m_memory; }
    // A new game: nothing heard yet.
    void forgetAll();
    // `card` was picked and played the sound of `value`.
    void heard(int card, int value);
    // The two cards of a found pair: they are out of play.
    void pairFound(int card, int otherCard);

    // The next pick among `faceDown` (the cards not found yet, `firstPick` included), after
    // `firstPick` (0: this pick starts a pair).
    int choosePick(const std::vector<int> &faceDown, int firstPick, const Uniform &uniform) const;

private:
    // The value heard from `card`, or 0 if it is not remembered.
    int valueOf(int card) const;

    int m_memory;
    std::deque<std::pair<int, int>> m_heard; // (card, value), the latest last
};
