// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// Writes two record tables in turn to the file given, for ever, through the game's own
// RecordsFile, so that a test can kill it at any moment of a write.
#include "killtables.h"
#include "core/recordsfile.h"

#include <array>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2)
        return 2;
    const RecordsFile file(QString::fromLocal8Bit(argv[1]));
    std::array<RecordTable, 2> tables;
    for (int i = 0; i < 10; ++i) {
        tables[0][i] = KillTables::First[i];
        tables[1][i] = KillTables::Second[i];
    }
    for (unsigned long n = 0;; ++n) {
        QString error;
        if (!file.write(tables[n % 2], &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        if (n == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
