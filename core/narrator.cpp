// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "narrator.h"

#include "game.h"
#include "soundsets.h"

#include <QStringList>

Narrator::Narrator(const Game &game, const SoundSets *sets, QObject *parent)
    : QObject(parent)
    , m_game(game)
    , m_sets(sets)
{
    // Said once the card's sound has ended, with what the pick brought: a screen reader
    // reads the message back from the window, and a playing sound keeps the window busy
    // longer than the reader waits for an answer. Nor may saying it delay the sound.
    connect(&game, &Game::picked, this, [this](int card) { m_pickToTell = card; });
    // Known before the win is told.
    connect(&game, &Game::recordNotSaved, this, [this] { m_recordNotSaved = true; });
}

void Narrator::tellChanges()
{
    QStringList news;
    if (m_pickToTell) { // the first change after a pick follows its sound
        news << tr("Card %1 picked.").arg(m_pickToTell);
        m_pickToTell = 0;
    }
    const bool running = m_game.isRunning();
    if (running && !m_toldRunning) {
        m_recordNotSaved = false;
        news << (m_game.isTimed() ? tr("Game started: %1 seconds.").arg(m_game.duration())
                                  : tr("Game started, with no time limit."));
    }
    if (m_game.pairsFound() > m_toldPairs) {
        news << tr("Pair found: %1, %2 of %3.")
                    .arg(SoundSets::chosenIn(m_sets).soundName(m_game.lastPairSound()),
                         QString::number(m_game.pairsFound()), QString::number(m_game.board().pairs));
    }
    const int left = m_game.secondsLeft();
    if (running && left != m_toldSecondsLeft && (left == 30 || left == 10))
        news << tr("%1 seconds left.").arg(left);
    if (!running && m_toldRunning) {
        if (!m_game.isTimed()) {
            news << endWithNoLimit();
        } else if (m_game.ending() == Game::Ending::Won) {
            const QString time = tr("You won in %1 seconds").arg(m_game.winSeconds());
            if (m_recordNotSaved)
                news << tr("%1, but your time could not be saved in the records.").arg(time);
            else if (m_game.winPlace() > 0)
                news << tr("%1, place %2 in the records.").arg(time).arg(m_game.winPlace());
            else
                news << tr("%1, not fast enough for the records.").arg(time);
        } else if (m_game.ending() == Game::Ending::TimeUp) {
            news << tr("Time is up: %1 of %2 pairs found.").arg(m_game.pairsFound()).arg(m_game.board().pairs);
        } else {
            news << tr("Game ended: %1 of %2 pairs found.").arg(m_game.pairsFound()).arg(m_game.board().pairs);
        }
    }
    m_toldRunning = running;
    m_toldPairs = m_game.pairsFound();
    m_toldSecondsLeft = left;
    if (!news.isEmpty())
        emit announce(news.join(u' '));
}

void Narrator::tellTimeLeft()
{
    if (!m_game.isRunning()) {
        emit announce(tr("No game running."));
        return;
    }
    if (!m_game.isTimed()) {
        emit announce(tr("%1 seconds played, %2 of %3 pairs found.")
                          .arg(m_game.secondsPlayed())
                          .arg(m_game.pairsFound())
                          .arg(m_game.board().pairs));
        return;
    }
    emit announce(tr("%1 seconds left, %2 of %3 pairs found.")
                      .arg(m_game.secondsLeft())
                      .arg(m_game.pairsFound())
                      .arg(m_game.board().pairs));
}

QString Narrator::endWithNoLimit() const
{
    const int seconds = m_game.secondsPlayed();
    const int picks = m_game.picks();
    if (m_game.ending() == Game::Ending::Won)
        return tr("You found every pair in %1 seconds. Picks: %2.").arg(seconds).arg(picks);
    return tr("Game ended after %1 seconds: %2 of %3 pairs found. Picks: %4.")
        .arg(seconds)
        .arg(m_game.pairsFound())
        .arg(m_game.board().pairs)
        .arg(picks);
}
