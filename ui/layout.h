// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "core/board.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>

// Where everything stands on the two windows, in pixels of their client areas, and their
// colours. The windows, their tests, the end-to-end tests and the bench all read this.
namespace Layout {

constexpr QSize Client{584, 399};
constexpr QPoint ScreenPlace{3, 65};

constexpr QSize CardSize{50, 66};
constexpr QSize CardPitch{64, 72};
constexpr QPoint FirstCard{56, 80}; // of the whole deck
// Card 1..board.cards(): board.columns to a row, card 1 top left. A smaller board keeps
// the cards' size and pitch, centred where the whole deck lies.
constexpr QRect card(int n, const Board &board = Boards::Full)
{
    const QPoint origin = FirstCard
                          + QPoint(CardPitch.width() * (Boards::Full.columns - board.columns) / 2,
                                   CardPitch.height() * (Boards::Full.rows - board.rows) / 2);
    return {origin
                + QPoint(CardPitch.width() * ((n - 1) % board.columns), CardPitch.height() * ((n - 1) / board.columns)),
            CardSize};
}

constexpr QRect Header{440, 0, 153, 29}; // reaches past the right edge
constexpr QRect NameLabel{40, 32, 153, 25};
constexpr QRect NameBox{200, 32, 113, 20};
constexpr QRect StartPrompt{8, 56, 473, 17};
constexpr QRect Records{464, 56, 97, 25};
constexpr QRect OptionsFrame{448, 88, 121, 161};
// Duration option 0, 1, ..., one for each of the game's durations, in the window (not in its frame).
constexpr QRect option(int i)
{
    return {448, 112 + 32 * i, 121, 25};
}
constexpr QRect Play{464, 248, 97, 25};
constexpr QRect End{464, 280, 97, 25};
constexpr QRect Exit{464, 312, 97, 25};
// In the room left between Exit and the notice.
constexpr QRect Options{464, 342, 97, 20};
// Both banners, over the second row of cards but its top 8 pixels; a 2-pixel frame holds
// the picture.
constexpr QRect Banner{40, 160, 404, 58};
constexpr int BannerFrame = 2;
constexpr QSize BannerPicture{400, 54};
// Right below the banners: the time played and the picks of a game with no clock.
constexpr QRect EndSummary{40, 218, 404, 20};
// Kept clear of the clock: the time label and the longest bar stay whole below it.
constexpr QRect Notice{184, 363, 292, 14};
constexpr QRect TimeLabel{480, 376, 57, 25};
// Seat 0..3 of a game of turns, in the time bar's row: such a game has no bar.
constexpr QRect seat(int i)
{
    return {4 + 119 * i, 378, 117, 20};
}
// The end of a game of turns: the winner, then every seat's pairs.
constexpr QRect EndOfTurns{40, 218, 404, 48};

// The time bar: from the left edge, 3 pixels for each second left.
constexpr int BarTop = 380;
constexpr int BarHeight = 15;
constexpr int BarPixelsPerSecond = 3;
constexpr QRect bar(int secondsLeft)
{
    return {0, BarTop, BarPixelsPerSecond * secondsLeft, BarHeight};
}

namespace RecordsWindow {
constexpr QSize Client{199, 314};
// Tops of the ten record lines, best first, at the left edge.
constexpr std::array<int, 10> LineTops{48, 64, 88, 104, 136, 152, 184, 200, 224, 240};
constexpr QRect Clear{40, 8, 113, 21};
// Between the button and the first line: shown only when the file could not be read.
constexpr QRect Unreadable{0, 31, 199, 15};
constexpr QRect Note{8, 264, 177, 41};
} // namespace RecordsWindow

} // namespace Layout

namespace Colours {

constexpr QRgb Window = qRgb(0, 128, 128);
constexpr QRgb Bar = qRgb(0, 255, 0);
constexpr QRgb ButtonFace = qRgb(224, 224, 224); // buttons, cards, options, header
constexpr QRgb NameBox = qRgb(192, 255, 192);
constexpr QRgb Notice = qRgb(0, 64, 64);
constexpr QRgb OptionText = qRgb(64, 64, 64);
constexpr QRgb FocusFrame = qRgb(255, 235, 59);
constexpr QRgb RecordsWindow = qRgb(192, 192, 192);
constexpr QRgb RecordLine = qRgb(255, 255, 128);

} // namespace Colours
