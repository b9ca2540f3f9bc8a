// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QString>

class Game;
class RecordKeeper;
class SoundSets;

// What a sighted player sees change, put into words for a screen reader: told once each change
// of a game is on screen, it says what is new, and the time left when asked. It knows nothing
// of windows; the window hands its words to whatever speaks them. A pair found is named by
// the sound set chosen in `sets` (the Classic set's names when there are none); a win
// against the clock is told with its place in the `records` kept (by its time alone when
// none are).
class Narrator : public QObject
{
    Q_OBJECT

public:
    Narrator(const Game &game, const RecordKeeper *records, const SoundSets *sets, QObject *parent = nullptr);

    // Says what changed since the last call. Called by whoever shows the game, once it has
    // shown the change, so the words never run ahead of the screen.
    void tellChanges();
    // The seconds left (with no limit: played) and the pairs found, or that no game runs.
    void tellTimeLeft();

    // Of a game of turns, running or ended: every seat's pairs, in the order they play.
    static QString score(const Game &game);
    // How a game of turns ended: who won, a tie, or given up.
    static QString outcome(const Game &game);

signals:
    // Everything new since the last words, as one message: a second one said at once would
    // be read in place of the first.
    void announce(const QString &words);

private:
    // The end of a game with no clock: its time played and its picks.
    QString endWithNoLimit() const;
    QString turn() const;

    const Game &m_game;
    const RecordKeeper *m_records;
    const SoundSets *m_sets;
    // The game as last told.
    bool m_toldRunning = false;
    int m_toldPairs = 0;
    int m_toldSecondsLeft = 0;
    int m_toldSeat = 0;
    bool m_recordNotSaved = false; // the last win's
    int m_pickToTell = 0;          // a card picked, to be said after its sound
};
