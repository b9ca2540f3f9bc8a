// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

class Game;
class SoundSets;

// What a player chose for their last game, kept for the next start of the program.
struct Choices
{
    QString name;
    int seconds = 0;
    int pairs = 0;
};

// The settings file, an INI file under the keys `name`, `seconds`, `pairs` and `sounds`.
// Each call opens, reads or writes, and closes.
class SettingsFile
{
public:
    // $XDG_CONFIG_HOME/zelbo/zelbo.conf, or wherever Qt's standard place is.
    static QString standardPath();

    explicit SettingsFile(QString path);

    const QString &path() const { return m_path; }

    // Gives `game` the choices the file holds. A value that is missing, unreadable or one the
    // game would not take leaves the game's own for that value.
    void restore(Game &game) const;
    // The choices of `game`; false when the file could not be written.
    bool save(const Game &game) const;
    // The sound set chosen, under `sounds`: "classic", "notes" or a folder's path.
    void restore(SoundSets &sets) const;
    bool save(const SoundSets &sets) const;

private:
    QString m_path;
};
