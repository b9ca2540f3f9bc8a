#pragma once

#include "core/deal.h"
#include "core/game.h"
#include "sound/cardsound.h"

#include <QList>

#include <cstdint>
#include <vector>

// Hears what the game asked to play.
class FakeSound : public CardSound
{
public:
    void PlayCardSound(int value) override { played.append(value); }
    void holdDevice(bool hold) override { holds.append(hold); }
    QList<int> played;
    QList<bool> holds;
};

// The window's background image, as plain pixels.
class FakeCanvas : public Canvas
{
public:
    static constexpr int Width = 584, Height = 399;
    FakeCanvas() : pixels(Width * Height, Game::WindowColour) {}
    void fillRect(int left, int top, int right, int bottom, std::uint32_t rgb) override
    {
        for (int y = std::max(top, 0); y < std::min(bottom, Height); ++y)
            for (int x = std::max(left, 0); x < std::min(right, Width); ++x)
                pixels[y * Width + x] = rgb;
    }
    std::uint32_t at(int x, int y) const { return pixels[y * Width + x]; }
    // The x of the first pixel of row y that is not bar colour.
    int barEnd(int y) const
    {
        int x = 0;
        while (x < Width && at(x, y) == Game::BarColour)
            ++x;
        return x;
    }
    std::vector<std::uint32_t> pixels;
};

// Draws the given numbers in turn, then zeros.
inline Uniform fixedDraws(std::vector<double> draws)
{
    auto next = std::make_shared<size_t>(0);
    return [draws = std::move(draws), next]() {
        return *next < draws.size() ? draws[(*next)++] : 0.0;
    };
}

// All draws 0: card n holds value n, so cards n and n + 12 are a pair.
inline Uniform orderedDeal()
{
    return [] { return 0.0; };
}
