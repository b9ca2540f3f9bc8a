// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "screen.h"

#include <QPainter>
#include <QRegion>
#include <QSvgRenderer>

#include <algorithm>
#include <array>
#include <cmath>

namespace e2e {

namespace {

// Tells from screenshots what the game shows, by scoring cut-out pieces against pictures rendered
// from the SVG assets and by testing single pixels for exact colours. picture() makes the
// references, difference() scores a piece against one, and cardLook() and bannerShown() turn the
// scores into a verdict, with Unknown where nothing fits well enough. boardShown() and the banner
// check build on cardLook(). The references are rendered once per process at scale 1, so the
// screenshots must be unscaled too.
QString fromAssets(const QString &name)
{
    return QStringLiteral(ZELBO_ASSETS_DIR "/") + name;
}

} // namespace

double difference(const QImage &a, const QImage &b)
{
    // A null `b` beside a real `a` fails the size test, so no empty image reaches the division at
    // the end.
    if (a.isNull() || a.size() != b.size())
        return 255;
    // RGB32 lays each pixel out as one QRgb, which the casts of the scan lines below rely on.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    // 64 bits, since two 3840 x 2160 images can differ by 3 * 255 * 8294400, over six billion.
    qint64 sum = 0;
    for (int j = 0; j < x.height(); ++j) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(j));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(j));
        for (int i = 0; i < x.width(); ++i)
            sum += std::abs(qRed(p[i]) - qRed(q[i])) + std::abs(qGreen(p[i]) - qGreen(q[i]))
                   + std::abs(qBlue(p[i]) - qBlue(q[i]));
    }
    // One channel off by 30 in every pixel, the others equal, gives 10.
    return double(sum) / (3.0 * x.width() * x.height());
}

QImage picture(const QString &svg, QSize size, double scale, QRgb under, double opacity)
{
    const QSize pixels = size * scale;
    // Rendered on transparency first, then drawn, as the game does.
    QImage art(pixels, QImage::Format_ARGB32_Premultiplied);
    art.fill(Qt::transparent);
    {
        // The block ends this painter before `art` is drawn from below.
        QSvgRenderer renderer(fromAssets(svg));
        QPainter painter(&art);
        renderer.render(&painter);
    }
    QImage out(pixels, QImage::Format_RGB32);
    out.fill(under);
    QPainter painter(&out);
    // Opacity works on the finished picture as a whole: at 0.35 over grey 224, a black pixel comes
    // out near 0.65 * 224 = 146.
    painter.setOpacity(opacity);
    painter.drawImage(0, 0, art);
    return out;
}

int countColour(const QImage &image, int y, int x0, int x1, QRgb c)
{
    int n = 0;
    if (y < 0 || y >= image.height())
        return 0;
    // The range is clipped to the image, and a reversed one counts nothing. The masks leave alpha
    // out of the comparison.
    for (int x = std::max(x0, 0); x < std::min(x1, image.width()); ++x)
        n += (image.pixel(x, y) & 0xffffff) == (c & 0xffffff);
    return n;
}

int barEnd(const QImage &client, int y)
{
    int x = 0;
    // Gives 0 when the first pixel is not bar colour and the full width when the whole row is. `y`
    // is not checked: it must be a row of the image.
    while (x < client.width() && (client.pixel(x, y) & 0xffffff) == (Colours::Bar & 0xffffff))
        ++x;
    return x;
}

const char *lookName(Look look)
{
    switch (look) {
    case Look::Back:
        return "B";
    case Look::Mark:
        return "M";
    case Look::Locked:
        return "L";
    case Look::Unknown:
        break;
    }
    return "?";
}

Look cardLook(const QImage &client, int n, const Board &board)
{
    // Inside the focus frame a keyboard player sees.
    const QRect inner(4, 4, 42, 58);
    static const QImage back = picture(QStringLiteral("cardback.svg"), {50, 66}).copy(inner);
    static const QImage mark = picture(QStringLiteral("mark.svg"), {50, 66}).copy(inner);
    // A found card is its back at 35 % over light grey.
    static const QImage locked =
        picture(QStringLiteral("cardback.svg"), {50, 66}, 1, qRgb(224, 224, 224), 0.35).copy(inner);
    const QImage shown = client.copy(inner.translated(Layout::card(n, board).topLeft()));
    // The scores stand in the order of the Look enumerators, because the index of the least one is
    // cast to a Look below. Change both together.
    const std::array<double, 3> d = {difference(shown, back), difference(shown, mark), difference(shown, locked)};
    const int best = int(std::min_element(d.begin(), d.end()) - d.begin());
    // The nearest picture still has to be near: more than 6 levels off on average is none of the
    // three. A null screenshot scores 255 throughout and ends here.
    if (d[best] > 6)
        return Look::Unknown;
    return Look(best);
}

QString looks(const QImage &client, const Board &board)
{
    QString s;
    for (int n = 1; n <= board.cards(); ++n)
        s += QLatin1String(lookName(cardLook(client, n, board)));
    return s;
}

int boardShown(const QImage &client)
{
    // The full board's first and last cards span the area in which a smaller board must leave
    // everything else bare.
    const QRect deck = Layout::card(1).united(Layout::card(Boards::Full.cards()));
    for (const Board &board : Boards::All) {
        QRegion cards;
        bool pictured = true;
        for (int n = 1; n <= board.cards() && pictured; ++n) {
            pictured = cardLook(client, n, board) != Look::Unknown;
            cards += Layout::card(n, board);
        }
        // Matching cards alone would not rule out further cards beside them, hence the second
        // test, which costs a look at each pixel and runs only for a board that passed the first.
        if (!pictured)
            continue;
        // Nothing of a hidden card: the window's own colour all around the board's.
        bool bare = true;
        for (int y = deck.top(); y <= deck.bottom() && bare; ++y)
            for (int x = deck.left(); x <= deck.right() && bare; ++x)
                bare = cards.contains(QPoint(x, y)) || (client.pixel(x, y) & 0xffffff) == (Colours::Window & 0xffffff);
        if (bare)
            return board.pairs;
    }
    return 0;
}

const char *bannerName(Banner banner)
{
    switch (banner) {
    case Banner::None:
        return "none";
    case Banner::Win:
        return "win";
    case Banner::TimeUp:
        return "time-up";
    case Banner::Unknown:
        break;
    }
    return "unknown";
}

Banner bannerShown(const QImage &client, const Board &board)
{
    static const QImage win = picture(QStringLiteral("win.svg"), {400, 54});
    static const QImage timeUp = picture(QStringLiteral("timeup.svg"), {400, 54});
    // The cut must be 400 x 54 like the references; at another size both scores are 255 and no
    // banner is recognised.
    const QImage shown = client.copy(BannerPicture);
    const double w = difference(shown, win);
    const double t = difference(shown, timeUp);
    // The frame around the picture, two pixels of black.
    const bool framed = (client.pixel(Layout::Banner.left(), Layout::Banner.center().y()) & 0xffffff) == 0
                        && (client.pixel(Layout::Banner.right(), Layout::Banner.center().y()) & 0xffffff) == 0;
    // The match must be close and also clearly better than the other banner: a score of 1.5 for
    // the one needs more than 4.5 for the other.
    if (w < 4 && t > 3 * w && framed)
        return Banner::Win;
    if (t < 4 && w > 3 * t && framed)
        return Banner::TimeUp;
    // The cards the banner would cover show where no banner is.
    for (int n = 1; n <= board.cards(); ++n)
        if (Layout::card(n, board).intersects(Layout::Banner) && cardLook(client, n, board) == Look::Unknown)
            return Banner::Unknown;
    return Banner::None;
}

bool recordsWindowAt(const QImage &screen, QPoint at)
{
    const QRect window(at, Layout::RecordsWindow::Client);
    // A window partly off the screen counts as not there, so the probes inside it stay within the
    // image.
    if (!screen.rect().contains(window))
        return false;
    auto is = [&](QPoint p, QRgb c) { return (screen.pixel(p) & 0xffffff) == (c & 0xffffff); };
    // Its grey face begins right at `at`, not a pixel before, and every line is yellow.
    if (!is(at + QPoint(2, 2), Colours::RecordsWindow) || is(at + QPoint(-1, 2), Colours::RecordsWindow)
        || !is(at + QPoint(Layout::RecordsWindow::Client.width() - 1, Layout::RecordsWindow::Client.height() - 1),
               Colours::RecordsWindow))
        return false;
    // Each line is probed one pixel in and one down from its top left corner.
    for (int top : Layout::RecordsWindow::LineTops)
        if (!is(at + QPoint(1, top + 1), Colours::RecordLine))
            return false;
    return true;
}

std::array<QImage, 10> recordRows(const QImage &screen, QPoint at)
{
    std::array<QImage, 10> rows;
    for (int i = 0; i < 10; ++i)
        rows[i] = screen.copy(QRect(at + QPoint(0, Layout::RecordsWindow::LineTops[i]),
                                    QSize(Layout::RecordsWindow::Client.width(), 16)));
    return rows;
}

} // namespace e2e
