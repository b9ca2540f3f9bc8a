// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "playername.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace PlayerName {

namespace {

using Range = std::pair<char32_t, char32_t>;

// U+061C, U+200E..U+200F, U+202A..U+202E, U+2066..U+2069.
constexpr std::array<Range, 4> BidiControls{{{0x061C, 0x061C}, {0x200E, 0x200F}, {0x202A, 0x202E}, {0x2066, 0x2069}}};

// Unicode's Default_Ignorable_Code_Point: what a font draws as nothing.
constexpr std::array<Range, 17> DefaultIgnorable{{
    {0x00AD, 0x00AD},
    {0x034F, 0x034F},
    {0x061C, 0x061C},
    {0x115F, 0x1160},
    {0x17B4, 0x17B5},
    {0x180B, 0x180F},
    {0x200B, 0x200F},
    {0x202A, 0x202E},
    {0x2060, 0x206F},
    {0x3164, 0x3164},
    {0xFE00, 0xFE0F},
    {0xFEFF, 0xFEFF},
    {0xFFA0, 0xFFA0},
    {0xFFF0, 0xFFF8},
    {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A},
    {0xE0000, 0xE0FFF},
}};

template <std::size_t N>
bool inRanges(char32_t c, const std::array<Range, N> &ranges)
{
    // Both ends of a range belong to it, so a single code point is written as a pair of equal
    // values.
    return std::ranges::any_of(ranges, [c](const Range &r) { return c >= r.first && c <= r.second; });
}

// Calls `f(codePoint, index, units)` for each code point; a lone surrogate comes as itself.
template <typename F>
void forEachCodePoint(const QString &text, F f)
{
    for (qsizetype i = 0; i < text.size();) {
        qsizetype units = 1;
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        f(c, i, units);
        i += units;
    }
}

// Where each character begins, and the end: 0 .. text.size().
std::vector<qsizetype> characterBounds(const QString &text)
{
    // One entry more than there are characters: e + U+0301 followed by "a" gives {0, 2, 3}, two
    // characters. An empty text gives {0}.
    std::vector<qsizetype> bounds{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        bounds.push_back(at);
    return bounds;
}

bool fits(qsizetype characters, qsizetype units)
{
    return characters <= MaxLength && units <= MaxUnits;
}

} // namespace

bool isCharacter(char32_t c)
{
    // forEachCodePoint joins proper pairs first, so a surrogate that arrives here is a lone one.
    if (QChar::isSurrogate(c) || inRanges(c, BidiControls))
        return false;
    const QChar::Category category = QChar::category(c);
    return category != QChar::Other_Control && category != QChar::Separator_Line
           && category != QChar::Separator_Paragraph;
}

bool isInvisible(char32_t c)
{
    return inRanges(c, DefaultIgnorable);
}

QString fit(const QString &text, int *cursor)
{
    // Without a cursor the end of the text stands in for it, so the cut takes the last characters.
    const qsizetype at = cursor ? std::clamp(qsizetype(*cursor), qsizetype(0), text.size()) : text.size();
    QString kept;
    kept.reserve(text.size());
    qsizetype keptAt = 0;
    forEachCodePoint(text, [&](char32_t c, qsizetype i, qsizetype units) {
        if (isCharacter(c))
            kept.append(text.constData() + i, units);
        // Follows the cursor into the filtered text: refused characters before it do not count,
        // and a cursor inside a surrogate pair moves past the pair.
        if (i < at)
            keptAt = kept.size();
    });
    // Bounds are measured afresh after each cut, since removing text can join its neighbours into
    // one character.
    for (;;) {
        const std::vector<qsizetype> bounds = characterBounds(kept);
        const auto count = qsizetype(bounds.size()) - 1;
        if (fits(count, kept.size()))
            break;
        // Nothing is left before the cursor, so the longest run of whole characters that fits is
        // kept from the start.
        if (keptAt == 0) {
            qsizetype whole = 0;
            while (whole < count && fits(whole + 1, bounds[std::size_t(whole + 1)]))
                ++whole;
            kept.truncate(bounds[std::size_t(whole)]);
            continue;
        }
        // The character holding the unit before the cursor, and as many before it as must go.
        const auto last = qsizetype(std::ranges::upper_bound(bounds, keptAt - 1) - bounds.begin()) - 1;
        // Walks back until the rest fits. In "abcdefghij" with the cursor at 5, last is 4 ("e");
        // 10 characters shrink to 8 as first drops to 2, so "de" goes, leaving "abcfghij" with the
        // cursor at 3. If first reaches -1, everything before the cursor goes and the next pass
        // cuts from the end.
        qsizetype first = last;
        for (qsizetype left = count, units = kept.size(); first >= 0 && !fits(left, units); --first, --left)
            units -= bounds[std::size_t(first + 1)] - bounds[std::size_t(first)];
        const qsizetype from = bounds[std::size_t(first + 1)];
        kept.remove(from, bounds[std::size_t(last + 1)] - from);
        keptAt = from;
    }
    if (cursor)
        *cursor = int(keptAt);
    return kept;
}

QString clean(const QString &name)
{
    QString kept = fit(name);
    bool seen = false;
    // One visible character is enough to keep the whole name, invisible ones included; a name of
    // blanks counts as visible.
    forEachCodePoint(kept, [&seen](char32_t c, qsizetype, qsizetype) { seen = seen || !isInvisible(c); });
    return seen ? kept : QString();
}

bool isValid(const QString &name)
{
    // The empty name needs its own test, as clean leaves it unchanged.
    return !name.isEmpty() && clean(name) == name;
}

} // namespace PlayerName
