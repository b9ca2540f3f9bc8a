// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "fonts.h"

#include <QStringList>

QFont sansFont(qreal points, bool bold)
{
    QFont font;
    // Liberation Sans has Arial's metrics, the nearest to the classic Windows sans serif.
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Arial"),
                      QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}
