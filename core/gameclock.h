// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QTimer>

class Game;

// The clock a game runs against: ticks the game once a second from its start to its end.
// The game itself only counts ticks, so its tests can count them by hand.
class GameClock : public QObject
{
    Q_OBJECT

public:
    static constexpr int TickMs = 1000;

    explicit GameClock(Game &game, QObject *parent = nullptr);

    bool isTicking() const { return m_timer.isActive(); }

private:
    void follow();

    Game &m_game;
    QTimer m_timer;
};
