// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "narrator.h"

#include "game.h"
#include "recordkeeper.h"
#include "soundsets.h"

#include <QStringList>

// Turns what changes in a game into sentences and sends them as one announce(). The signals
// connected here only set m_pickToTell and m_recordNotSaved; nothing is said until the window
// calls tellChanges(), which compares the game with the m_told fields left by the previous call,
// gathers the differences and then stores the new state. tellTimeLeft() answers from the game as
// it stands and leaves those fields alone. The private and static helpers each build one sentence
// for these two. Both `records` and `sets` may be null.
Narrator::Narrator(const Game &game, const RecordKeeper *records, const SoundSets *sets, QObject *parent)
    : QObject(parent)
    , m_game(game)
    , m_records(records)
    , m_sets(sets)
{
    // Said once the card's sound has ended, with what the pick brought: a screen reader
    // reads the message back from the window, and a playing sound keeps the window busy
    // longer than the reader waits for an answer. Nor may saying it delay the sound.
    connect(&game, &Game::picked, this, [this](int card) { m_pickToTell = card; });
    // Known before the win is told.
    if (records)
        connect(records, &RecordKeeper::notSaved, this, [this] { m_recordNotSaved = true; });
}

void Narrator::tellChanges()
{
    QStringList news;
    if (m_pickToTell) { // the first change after a pick follows its sound
        news << tr("Card %1 picked.").arg(m_pickToTell);
        m_pickToTell = 0;
    }
    // m_toldRunning still holds the previous call's state, so running && !m_toldRunning marks a
    // start and the reverse an end, each told once.
    const bool running = m_game.isRunning();
    // The seats of the game running, or of the one that has just ended.
    const bool turns = m_game.seats().size() > 1 && (running || m_toldRunning);
    if (running && !m_toldRunning) {
        // Cleared at each start, so a failure from an earlier win is not told with this game's.
        m_recordNotSaved = false;
        if (turns) {
            QStringList names;
            for (int seat = 0; seat < int(m_game.seats().size()); ++seat)
                names << m_game.seatName(seat);
            news << tr("Game started, in turns: %1.").arg(names.join(QLatin1String(", "))) << turn();
        } else {
            news << (m_game.isTimed() ? tr("Game started: %1 seconds.").arg(m_game.duration())
                                      : tr("Game started, with no time limit."));
        }
    }
    // A count that drops when a new game starts is no news; it is only stored below, so the next
    // pair compares against it.
    if (m_game.pairsFound() > m_toldPairs) {
        const QString sound = SoundSets::chosenIn(m_sets).soundName(m_game.lastPairSound());
        if (!turns) {
            news << tr("Pair found: %1, %2 of %3.")
                        .arg(sound, QString::number(m_game.pairsFound()), QString::number(m_game.board().pairs));
        } else {
            // The pair is the seat's that was playing: a pair keeps the turn.
            news << tr("%1 found a pair: %2.").arg(m_game.seatName(m_game.currentSeat()), sound);
            if (running) // the end gives the score
                news << score(m_game);
        }
    }
    // Skipped on the call that tells the start, whose message already ends with whose turn it is.
    if (turns && running && m_toldRunning && m_game.currentSeat() != m_toldSeat)
        news << turn();
    // Picks bring changes within the same second, so the comparison with m_toldSecondsLeft keeps
    // "30 seconds left" from being said again at each of them.
    const int left = m_game.secondsLeft();
    if (running && m_game.isTimed() && left != m_toldSecondsLeft && (left == 30 || left == 10))
        news << tr("%1 seconds left.").arg(left);
    if (!running && m_toldRunning) {
        // Tested before the clock: a game of turns has none either, and would otherwise be told as
        // a solo game with no limit.
        if (turns) {
            news << outcome(m_game) << score(m_game);
        } else if (!m_game.isTimed()) {
            news << endWithNoLimit();
        } else if (m_game.ending() == Game::Ending::Won) {
            // The failure is tested before the place, because RecordKeeper sets winPlace() before
            // it writes: after a failed write the place can be above 0 though the file lacks the
            // time.
            const QString time = tr("You won in %1 seconds").arg(m_game.winSeconds());
            if (!m_records)
                news << time + u'.';
            else if (m_recordNotSaved)
                news << tr("%1, but your time could not be saved in the records.").arg(time);
            else if (m_records->winPlace() > 0)
                news << tr("%1, place %2 in the records.").arg(time).arg(m_records->winPlace());
            else
                news << tr("%1, not fast enough for the records.").arg(time);
        } else if (m_game.ending() == Game::Ending::TimeUp) {
            news << tr("Time is up: %1 of %2 pairs found.").arg(m_game.pairsFound()).arg(m_game.board().pairs);
        } else {
            news << tr("Game ended: %1 of %2 pairs found.").arg(m_game.pairsFound()).arg(m_game.board().pairs);
        }
    }
    // Stored on every call, even when there is nothing to say, so the next call compares with this
    // one.
    m_toldRunning = running;
    m_toldPairs = m_game.pairsFound();
    m_toldSecondsLeft = left;
    m_toldSeat = m_game.currentSeat();
    if (!news.isEmpty())
        emit announce(news.join(u' '));
}

void Narrator::tellTimeLeft()
{
    if (!m_game.isRunning()) {
        emit announce(tr("No game running."));
        return;
    }
    // A game is running here, so the seats are its own and their number alone tells turns from
    // solo.
    if (m_game.seats().size() > 1) {
        emit announce(
            QStringList{turn(), score(m_game), tr("%1 seconds played.").arg(m_game.secondsPlayed())}.join(u' '));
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
    // With no clock the time cannot run out, so any other ending is a game given up.
    if (m_game.ending() == Game::Ending::Won)
        return tr("You found every pair in %1 seconds. Picks: %2.").arg(seconds).arg(picks);
    return tr("Game ended after %1 seconds: %2 of %3 pairs found. Picks: %4.")
        .arg(seconds)
        .arg(m_game.pairsFound())
        .arg(m_game.board().pairs)
        .arg(picks);
}

QString Narrator::score(const Game &game)
{
    QStringList seats;
    for (int seat = 0; seat < int(game.seats().size()); ++seat)
        seats << QStringLiteral("%1 %2").arg(game.seatName(seat)).arg(game.seats()[std::size_t(seat)].pairs);
    // Two seats with 3 and 2 pairs give "Score: A 3, B 2."
    return tr("Score: %1.").arg(seats.join(QLatin1String(", ")));
}

QString Narrator::turn() const
{
    return tr("%1's turn.").arg(m_game.seatName(m_game.currentSeat()));
}

QString Narrator::outcome(const Game &game)
{
    // No clock runs in a game of turns, so an ending other than Won means it was given up, and no
    // winner is named.
    if (game.ending() != Game::Ending::Won)
        return tr("Game ended.");
    const std::vector<int> leaders = game.leaders();
    if (leaders.size() == 1)
        return tr("%1 wins!").arg(game.seatName(leaders.front()));
    QString names = game.seatName(leaders.front());
    // The last name is joined with "and", the earlier ones with commas: for A, B and C, i = 1
    // gives "A, B" and i = 2 gives "A, B and C".
    for (std::size_t i = 1; i < leaders.size(); ++i) {
        const QString next = game.seatName(leaders[i]);
        names = i + 1 < leaders.size() ? QStringLiteral("%1, %2").arg(names, next) : tr("%1 and %2").arg(names, next);
    }
    return tr("A tie between %1.").arg(names);
}
