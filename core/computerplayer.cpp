// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "computerplayer.h"

#include <algorithm>

namespace {

// Keeps a list of (card, value) entries, oldest first, and chooses the computer's picks from it.
// heard() and pairFound() change the list, while choosePick() only reads it, looking for a
// remembered pair first, then an unheard card, then whatever else is face down. The random source
// is drawn from once, and only when memory yields no pick.
int drawFrom(const std::vector<int> &cards, const Uniform &uniform)
{
    const auto index = std::size_t(uniform() * double(cards.size()));
    return cards[std::min(index, cards.size() - 1)];
}

} // namespace

ComputerPlayer::ComputerPlayer(int memory)
    : m_memory(memory)
{
}

void ComputerPlayer::forgetAll()
{
    m_heard.clear();
}

void ComputerPlayer::heard(int card, int value)
{
    // Removing the old entry first keeps one entry per card and makes a card heard again the
    // newest, so it is forgotten last.
    std::erase_if(m_heard, [card](const auto &entry) { return entry.first == card; });
    m_heard.emplace_back(card, value);
    if (m_memory != Everything && int(m_heard.size()) > m_memory)
        m_heard.pop_front();
}

void ComputerPlayer::pairFound(int card, int otherCard)
{
    std::erase_if(m_heard, [=](const auto &entry) { return entry.first == card || entry.first == otherCard; });
}

int ComputerPlayer::valueOf(int card) const
{
    const auto entry = std::ranges::find(m_heard, card, &std::pair<int, int>::first);
    return entry == m_heard.end() ? 0 : entry->second;
}

int ComputerPlayer::choosePick(const std::vector<int> &faceDown, int firstPick, const Uniform &uniform) const
{
    const auto inPlay = [&](int card) {
        return card != firstPick && std::ranges::find(faceDown, card) != faceDown.end();
    };
    // The partner of a value it remembers, if it remembers one.
    const auto partnerOf = [&](int card, int value) {
        for (const auto &[other, otherValue] : m_heard) {
            if (other != card && inPlay(other) && Cards::isPair(value, otherValue))
                return other;
        }
        return 0;
    };
    if (firstPick) {
        if (const int value = valueOf(firstPick); value) {
            if (const int partner = partnerOf(firstPick, value))
                return partner;
        }
    } else {
        // A pair is opened only if both cards are remembered: with values 5 and 17 in memory, the
        // older card goes first and the next call finds the other.
        for (const auto &[card, value] : m_heard) {
            if (inPlay(card) && partnerOf(card, value))
                return card;
        }
    }
    std::vector<int> unheard;
    std::vector<int> others;
    for (const int card : faceDown) {
        if (card == firstPick)
            continue;
        others.push_back(card);
        if (!valueOf(card))
            unheard.push_back(card);
    }
    // At least one card besides firstPick must be face down, or there is nothing to draw.
    return drawFrom(unheard.empty() ? others : unheard, uniform);
}
