// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once
// Reading the game's windows from screenshots: cards, banners, the bar, the records window.

#include "ui/layout.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <array>

namespace e2e {

// The bar's middle row, and the banners' picture inside their frame.
constexpr int BarRow = Layout::BarTop + Layout::BarHeight / 2;
constexpr QRect BannerPicture = Layout::Banner.adjusted(Layout::BannerFrame, Layout::BannerFrame, -Layout::BannerFrame,
                                                        -Layout::BannerFrame);

// Mean absolute difference per channel over `a` and `b` (same size); 255 when sizes differ.
double difference(const QImage &a, const QImage &b);
// The picture as the game draws it: an SVG from assets/ rendered at size * scale, drawn
// over `under` with `opacity`.
QImage picture(const QString &svg, QSize size, double scale = 1, QRgb under = Colours::ButtonFace,
               double opacity = 1.0);
// Pixels of row y in [x0, x1) that have exactly colour c.
int countColour(const QImage &image, int y, int x0, int x1, QRgb c);
// The x just past the run of bar colour starting at x = 0 on row y.
int barEnd(const QImage &client, int y = BarRow);

enum class Look { Back, Mark, Locked, Unknown };
const char *lookName(Look look);
// Which picture card n of `board` shows in a client-area screenshot (focus frames ignored).
Look cardLook(const QImage &client, int n, const Board &board = Boards::Full);
QString looks(const QImage &client, const Board &board = Boards::Full); // e.g. "BBMLL..." for diagnostics
// The pairs of the board whose cards, and only they, show where the whole deck lies; 0 if
// none does. With no banner up.
int boardShown(const QImage &client);

enum class Banner { None, Win, TimeUp, Unknown };
const char *bannerName(Banner banner);
Banner bannerShown(const QImage &client, const Board &board = Boards::Full);

// The records window as the screen shows it with its top left at `at`: there at all, and
// each of its ten record lines as pixels.
bool recordsWindowAt(const QImage &screen, QPoint at);
std::array<QImage, 10> recordRows(const QImage &screen, QPoint at);

} // namespace e2e
