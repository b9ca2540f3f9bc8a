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
// Each call opens, reads or writes, and closes. Only a regular file is read, never waiting;
// anything else in its place gives the defaults and is never written over.
class SettingsFile
{
public:
    // $XDG_CONFIG_HOME/zelbo/zelbo.conf, or wherever Qt's standard place is.
    static QString standardPath();

    explicit SettingsFile(QString path);

    const QString &path() const { return m_path; }

    // Gives `game` and, when given, `sets` the choices the file holds.
    void restoreChoices(Game &game, SoundSets *sets) const;
    // From now on, writes each choice of `game` and, when given, `sets` as it is made, so
    // closing the game loses none: the game's whenever they differ from those it last wrote
    // or held when this was called (a tick or a pick writes nothing), the sound set's whenever
    // it changes. A file that cannot be written costs the next start its choices, never this game.
    void saveChoicesWhenMade(Game &game, SoundSets *sets) const;

    // The game's choices alone. A value that is missing, unreadable or one the game would not
    // take leaves the game's own for that value.
    void restoreGameChoices(Game &game) const;
    // False when the file could not be written.
    bool saveGameChoices(const Game &game) const;
    // The sound set chosen, under `sounds`: "classic", "notes", "instruments" or a folder's path.
    void restoreSoundSet(SoundSets &sets) const;
    bool saveSoundSet(const SoundSets &sets) const;

private:
    QString m_path;
};
