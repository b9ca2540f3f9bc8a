// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once
// The two tables the records writer alternates between: different lines of different
// lengths, so a file that mixes them, or stops short, shows.
#include "support/testsupport.h"

#include <QStringList>

namespace KillTables {
inline const QStringList First = TestSupport::defaultRecordLines();
inline const QStringList Second = {" 7 Segundos - Ñandú",     "12 Segundos - Zoë",       "101 Segundos - Abcdefgh",
                                   "102 Segundos - Bcdefghi", "103 Segundos - Cdefghij", "104 Segundos - Defghijk",
                                   "105 Segundos - Efghijkl", "106 Segundos - Fghijklm", "107 Segundos - Ghijklmn",
                                   "108 Segundos - Hijklmno"};
} // namespace KillTables
