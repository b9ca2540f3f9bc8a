// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

class Game;
class SoundSets;

// The settings file, an INI file under the keys `name`, `seconds` (0: no limit), `pairs`,
// `placement` (`columns` or `centre`), `sounds`, and for a game of turns `players` (the names in
// turn order, the first being `name`) and `computer` (`off`, `easy`, `medium` or `hard`).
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
    // The sound set chosen, under `sounds`: "classic", "notes", "instruments" or a folder's path.
    void restore(SoundSets &sets) const;
    bool save(const SoundSets &sets) const;

    // Restores the choices of `game` and, when given, `sets`, then keeps them: the game's
    // whenever a game starts, the sound set's whenever it changes. A file that cannot be
    // written costs the next start its choices, never this game.
    void keep(Game &game, SoundSets *sets) const;

private:
    QString m_path;
};
