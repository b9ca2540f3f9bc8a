// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QLatin1String>
#include <QString>

// What a player's name may be: a record is one line of the records file, so a name takes no
// control characters, and it fits the name box. The name box, the players' names and the
// settings all go by these rules.
namespace PlayerName {

// Characters as a person counts them (grapheme clusters): "é" written e + U+0301 is one, as
// is an emoji of several code points.
inline constexpr int MaxLength = 8;
// The UTF-16 units those may take in all, so that no character piled with marks swells a
// record line; eight of the longest emoji sequences fit.
inline constexpr int MaxUnits = 128;
// The name of a player who typed none.
inline constexpr QLatin1String Default{"Anonimo"};

// False for control characters, line breaks, bidirectional controls (they would turn the
// name, and the record line after it, around) and a lone surrogate.
bool isCharacter(char32_t c);
// Drawn as nothing: zero-width spaces and joiners, format and other default-ignorable
// characters. Blanks are not among them: they take room.
bool isInvisible(char32_t c);

// A name as it is typed: what isCharacter refuses dropped, then whole characters cut until it
// fits, first those just before `cursor` (what was typed or pasted last), then from the end.
// `cursor`, a position in `text`, is moved along.
QString fit(const QString &text, int *cursor = nullptr);
// fit, and a name with nothing visible in it is empty.
QString clean(const QString &name);
// A name that clean leaves as it is, and not empty.
bool isValid(const QString &name);

} // namespace PlayerName
