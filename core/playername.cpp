// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "playername.h"

#include <algorithm>

namespace PlayerName {

bool isCharacter(QChar c)
{
    return c.category() != QChar::Other_Control && c != QChar::LineSeparator && c != QChar::ParagraphSeparator;
}

bool isValid(const QString &name)
{
    return !name.isEmpty() && name.size() <= MaxLength && std::ranges::all_of(name, isCharacter);
}

QString clean(const QString &name)
{
    QString kept;
    for (const QChar c : name) {
        if (isCharacter(c))
            kept += c;
    }
    return kept.left(MaxLength);
}

} // namespace PlayerName
