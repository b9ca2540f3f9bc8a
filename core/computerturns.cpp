// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "computerturns.h"

#include "game.h"

ComputerTurns::ComputerTurns(Game &game, QObject *parent)
    : QObject(parent)
    , m_game(game)
{
    m_pickTimer.setSingleShot(true);
    m_pickTimer.setInterval(PickPause);
    m_settleTimer.setSingleShot(true);
    m_settleTimer.setInterval(Settle);
    connect(&m_pickTimer, &QTimer::timeout, this, &ComputerTurns::pickNext);
    connect(&game, &Game::changed, this, &ComputerTurns::followGame);
}

bool ComputerTurns::isPlaying() const
{
    return m_game.isComputersTurn() || m_settleTimer.isActive();
}

void ComputerTurns::followGame()
{
    // A change signalled during the computer's own pick must not start the timer, as `pickNext`
    // does so afterwards; one signalled during the pause must not restart it.
    if (!m_picking && m_game.isComputersTurn() && !m_pickTimer.isActive())
        m_pickTimer.start();
}

void ComputerTurns::pickNext()
{
    if (!m_game.isComputersTurn()) // the game ended in the pause
        return;
    m_picking = true;
    m_game.pickForComputer(); // returns once its sound has ended
    m_picking = false;
    // The computer may still be to move, and then pauses again; otherwise `isPlaying` stays true
    // until the settle timer runs out.
    if (m_game.isComputersTurn())
        m_pickTimer.start();
    else
        m_settleTimer.start();
}
