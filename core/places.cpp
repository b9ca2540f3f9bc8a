// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "places.h"

#include "recordsfile.h"
#include "soundfiles.h"

#include <QDir>
#include <QFileInfo>

// Chooses between two layouts by looking for the first card sound. The installed one is taken only
// when that file is missing beside the program and present in the installed data folder; if it is
// in neither, the program's folder serves. When installed, the player's folder comes first in
// classicFolders, so its files win. makeRecordsFolder() must run before records are written to a
// new folder.
Places findPlaces(const QString &programFolder, const QString &installedDataFolder, const QString &playerDataFolder)
{
    const QString firstSound = QString::fromStdString(soundFileName(1));
    const bool installed = !QFileInfo::exists(QDir(programFolder).filePath(firstSound))
                           && QFileInfo::exists(QDir(installedDataFolder).filePath(firstSound));
    const auto setIn = [](const QString &folder, const char *set) {
        return std::vector{QDir(folder).absoluteFilePath(QString::fromLatin1(set)).toStdString()};
    };
    if (!installed)
        return {{QDir(programFolder).absolutePath().toStdString()},
                QDir(programFolder).filePath(RecordsFile::FileName),
                setIn(programFolder, NotesFolder),
                setIn(programFolder, InstrumentsFolder)};

    return {{QDir(playerDataFolder).absolutePath().toStdString(),
             QDir(installedDataFolder).absolutePath().toStdString()},
            QDir(playerDataFolder).filePath(RecordsFile::FileName),
            setIn(installedDataFolder, NotesFolder),
            setIn(installedDataFolder, InstrumentsFolder)};
}

bool makeRecordsFolder(const Places &places)
{
    // path() drops the file name, so only the folder is made; mkpath also succeeds when it already
    // exists.
    return QDir().mkpath(QFileInfo(places.recordsFile).path());
}
