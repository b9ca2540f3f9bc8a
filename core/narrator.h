// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QString>

class Game;

// What a sighted player sees change, put into words for a screen reader: it follows a game
// and says what is new after each change, and the time left when asked. It knows nothing
// of windows; the window hands its words to whatever speaks them.
class Narrator : public QObject
{
    Q_OBJECT

public:
    // Made after anything else that follows `game`: its words come once the change is shown.
    explicit Narrator(const Game &game, QObject *parent = nullptr);

    // The seconds left and the pairs found, or that no game runs.
    void tellTimeLeft();

signals:
    // Everything new since the last words, as one message: a second one said at once would
    // be read in place of the first.
    void announce(const QString &words);

private:
    void tellChanges();

    const Game &m_game;
    // The game as last told.
    bool m_toldRunning = false;
    int m_toldPairs = 0;
    int m_toldSecondsLeft = 0;
    bool m_recordNotSaved = false; // the last win's
    int m_pickToTell = 0;          // a card picked, to be said after its sound
};
