// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QChar>
#include <QLatin1String>
#include <QString>

// What a player's name may be: a record is one line of the records file, so a name takes no
// control characters, and it fits the name box.
namespace PlayerName {

inline constexpr int MaxLength = 8;
// The name of a player who typed none.
inline constexpr QLatin1String Default{"Anonimo"};

bool isCharacter(QChar c);
// 1..MaxLength name characters.
bool isValid(const QString &name);
// A name as the name box takes it: control characters dropped, cut at MaxLength.
QString clean(const QString &name);

} // namespace PlayerName
