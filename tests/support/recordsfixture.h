// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "gamefixture.h"

#include "core/recordkeeper.h"
#include "core/recordsfile.h"

#include <QString>
#include <QTemporaryDir>

// The same game with its records kept in a folder of its own, in the file `recordsName`
// there (a path below the folder may name a folder that is not there).
template <typename Sound = FakeSound>
struct RecordsFixture : GameFixture<Sound>
{
    explicit RecordsFixture(const QString &recordsName = RecordsFile::FileName)
        : records(dir.filePath(recordsName))
    {
    }

    QTemporaryDir dir;
    RecordsFile records;
    RecordKeeper keeper{this->game, records};
};
