// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QFont>

// The game's one typeface, at a given point size.
QFont sansFont(qreal points, bool bold);
