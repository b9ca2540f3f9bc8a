// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

class Game;

// Plays the computer's turns at a player's pace, and keeps the players' picks off the cards
// meanwhile: a click made while the computer's sound holds the thread arrives only after it,
// and must not become the next player's pick.
class ComputerTurns : public QObject
{
    Q_OBJECT

public:
    // Between the end of one sound and the computer's next pick.
    static constexpr std::chrono::milliseconds PickPause{1000};
    // Input that was waiting behind the computer's last sound is handled within this.
    static constexpr std::chrono::milliseconds Settle{250};

    explicit ComputerTurns(Game &game, QObject *parent = nullptr);

    // Whether a player's pick is refused now: the computer is playing, or has only just passed
    // the turn.
    bool isPlaying() const;

private:
    void followGame();
    void pickNext();

    Game &m_game;
    QTimer m_pickTimer;
    QTimer m_settleTimer;
    bool m_picking = false;
};
