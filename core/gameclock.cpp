// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "gameclock.h"

#include "game.h"

GameClock::GameClock(Game &game, QObject *parent)
    : QObject(parent)
    , m_game(game)
{
    m_timer.setInterval(TickMs);
    connect(&m_timer, &QTimer::timeout, &m_game, &Game::tick);
    connect(&m_game, &Game::changed, this, &GameClock::follow);
    follow();
}

void GameClock::follow()
{
    // Started once per game, so the seconds keep their pace through the picks.
    if (m_game.isRunning() && !m_timer.isActive())
        m_timer.start();
    else if (!m_game.isRunning())
        m_timer.stop();
}
