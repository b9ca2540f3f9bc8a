// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <string>
#include <vector>

// Where the game finds its card sounds and keeps its records file.
struct Places
{
    std::vector<std::string> classicFolders; // searched in order, per file
    QString recordsFile;
    std::vector<std::string> notesFolders;       // the Notes set, beside the Classic one it ships with
    std::vector<std::string> instrumentsFolders; // and the Instruments set
};

// A copy run from its build folder keeps everything beside the executable. An installed
// copy reads its sounds from the installed data folder, lets the player's own files in
// the player's data folder take precedence over the Classic set, and keeps the records there.
// Only looks: nothing is created.
Places findPlaces(const QString &programFolder, const QString &installedDataFolder, const QString &playerDataFolder);
// Creates the folder the records are kept in, where it is missing; false when it cannot be.
bool makeRecordsFolder(const Places &places);
