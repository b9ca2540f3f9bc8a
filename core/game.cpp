// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "game.h"

#include "cardsound.h"

#include <algorithm>
#include <utility>

// Runs a memory game as a small state machine: startGame() seats the players and deals, pick()
// moves between the first and second card of a pair, and endGame() returns to no game. Picks by
// players and by the computer enter through separate methods that check whose turn it is, then
// share pick() and judgePair(). tick() advances the clock and may end the game too. The deal and
// the computer's guesses draw from the same m_uniform, so the order of draws decides how a seeded
// game runs.
Game::Game(CardSound &sound, Uniform uniform, QObject *parent)
    : QObject(parent)
    , m_sound(sound)
    , m_uniform(std::move(uniform))
{
    m_cards.fill(CardState::FaceDown);
    seatPlayers();
}

Game::CardState Game::cardState(int card) const
{
    return m_cards.at(std::size_t(card - 1));
}

int Game::foundSound(int card) const
{
    // The deal is consulted only for a found card, so a card still hidden gives 0 and not its
    // sound; value 17 gives sound 5.
    return cardState(card) == CardState::Found ? Cards::soundNumber(m_deal[std::size_t(card - 1)]) : 0;
}

void Game::setName(const QString &name)
{
    if (!m_nameEditable)
        return;
    m_name = PlayerName::clean(name);
    emit nameChanged();
}

void Game::setPlayers(const QStringList &otherPlayers, ComputerLevel computer)
{
    if (isRunning())
        return;
    QStringList names;
    for (const QString &name : otherPlayers) {
        if (const QString clean = PlayerName::clean(name); !clean.isEmpty())
            names << clean;
    }
    const int seats = 1 + int(names.size()) + (computer == ComputerLevel::Off ? 0 : 1);
    // Too many seats drops the computer and all other names together, leaving one player, rather
    // than cutting the list short.
    if (seats > MaxSeats) {
        names.clear();
        computer = ComputerLevel::Off;
    }
    m_otherPlayers = names;
    m_computerLevel = computer;
    m_computer = ComputerPlayer(ComputerPlayer::memoryOf(computer));
    if (m_ending == Ending::None) // the last game's seats and pairs stay shown until the next
        seatPlayers();
    emit changed();
}

bool Game::isGameOfTurns() const
{
    // Between games m_seats may still hold the last game's players, so the answer then comes from
    // the settings for the next one.
    return isRunning() ? m_seats.size() > 1 : !m_otherPlayers.isEmpty() || m_computerLevel != ComputerLevel::Off;
}

void Game::seatPlayers()
{
    m_seats = {Seat{m_name.isEmpty() ? QString(PlayerName::Default) : m_name}};
    for (const QString &name : std::as_const(m_otherPlayers))
        m_seats.push_back(Seat{name});
    if (m_computerLevel != ComputerLevel::Off)
        m_seats.push_back(Seat{QString(), true});
    m_currentSeat = 0;
}

QString Game::seatName(int seat) const
{
    const Seat &s = m_seats.at(std::size_t(seat));
    return s.isComputer ? tr("Computer") : s.name;
}

bool Game::isComputersTurn() const
{
    return isRunning() && m_seats.at(std::size_t(m_currentSeat)).isComputer;
}

std::vector<int> Game::leaders() const
{
    // Seat 0 is always filled, so there is a maximum to take; pairs of 5, 5 and 2 return seats 0
    // and 1.
    const int most = std::ranges::max(m_seats, {}, &Seat::pairs).pairs;
    std::vector<int> seats;
    for (std::size_t i = 0; i < m_seats.size(); ++i) {
        if (m_seats[i].pairs == most)
            seats.push_back(int(i));
    }
    return seats;
}

void Game::setDuration(int seconds)
{
    const bool known = seconds == NoLimit || std::ranges::find(Durations, seconds) != Durations.end();
    if (!isRunning() && known)
        m_duration = seconds;
    // Sent even when the value was refused, so a listener can read back the one that was kept.
    emit changed();
}

void Game::setPairs(int pairs)
{
    if (const Board *board = Boards::find(pairs); board && !isRunning())
        m_board = *board;
    emit changed();
}

void Game::setPlacement(Placement placement)
{
    m_placement = placement;
    emit changed();
}

void Game::startGame()
{
    if (isRunning())
        return;
    if (m_name.isEmpty())
        m_name = PlayerName::Default;
    m_nameEditable = false;
    m_ending = Ending::None;
    // Must follow the default name, which seat 0 copies, and precede m_timed, which depends on the
    // number of seats.
    seatPlayers();
    m_computer.forgetAll();
    // Families take turns at a child's pace: no clock runs down.
    m_timed = m_duration != NoLimit && m_seats.size() == 1;
    m_secondsLeft = m_duration;
    m_secondsPlayed = 0;
    m_picks = 0;
    // A count that counts up starts at 0 at once; one left by such a game goes with it.
    if (!m_timed || m_secondsShown > 0)
        m_secondsShown = 0;
    m_pairsFound = 0;
    m_lastPairSound = 0;
    m_cards.fill(CardState::FaceDown);
    m_phase = Phase::FirstPick;
    m_deal = dealCards(m_uniform, m_board.pairs);
    m_sound.holdDevice(true);
    emit started();
    emit changed();
}

void Game::pickCard(int card)
{
    if (!isComputersTurn())
        pick(card);
}

void Game::pickForComputer()
{
    if (!isComputersTurn())
        return;
    std::vector<int> faceDown;
    for (int card = 1; card <= m_board.cards(); ++card) {
        // The first card of an open pair is Picked, not Found, so it is listed here too;
        // choosePick() leaves it out by its firstPick argument.
        if (cardState(card) != CardState::Found)
            faceDown.push_back(card);
    }
    pick(m_computer.choosePick(faceDown, m_phase == Phase::SecondPick ? m_firstCard : 0, m_uniform));
}

void Game::pick(int card)
{
    if (!isRunning() || card < 1 || card > m_board.cards())
        return;
    CardState &state = m_cards[std::size_t(card - 1)];
    if (state == CardState::Found) // a found card takes no pick
        return;
    const int value = m_deal[std::size_t(card - 1)];
    const bool first = m_phase == Phase::FirstPick;
    ++m_picks;
    if (first)
        state = CardState::Picked;
    emit changed();
    emit picked(card);
    m_sound.play(value, m_placement == Placement::Columns ? SoundPlace::ofCard(m_board, card) : SoundPlace::Centre);
    // The computer hears everyone's picks, its own included. This has to come before judgePair(),
    // or a card just found would be put back into its memory.
    m_computer.heard(card, value);
    if (first) {
        m_firstCard = card;
        m_phase = Phase::SecondPick;
    } else {
        judgePair(card, value);
    }
    emit changed();
}

void Game::judgePair(int card, int value)
{
    m_phase = Phase::FirstPick;
    // Values 5 and 17 match. Picking the same card twice compares 5 with 5, which isPair()
    // rejects, so it counts as a miss.
    if (Cards::isPair(value, m_deal[std::size_t(m_firstCard - 1)])) {
        m_cards[std::size_t(card - 1)] = CardState::Found;
        // Only the first card was marked Picked, which is why the second is set to Found by its
        // own number above.
        std::ranges::replace(m_cards, CardState::Picked, CardState::Found);
        m_lastPairSound = Cards::soundNumber(value);
        m_computer.pairFound(card, m_firstCard);
        ++m_seats[std::size_t(m_currentSeat)].pairs; // and the seat plays again
        if (++m_pairsFound == m_board.pairs) {
            endGame(Ending::Won);
            m_winSeconds = m_secondsPlayed;
            if (m_timed) // a game without a clock is no race: its time enters no records
                emit wonAgainstTheClock();
            return;
        }
    } else {
        // A miss passes the turn; with a single seat, (0 + 1) % 1 stays at 0.
        m_currentSeat = (m_currentSeat + 1) % int(m_seats.size());
    }
    std::ranges::replace(m_cards, CardState::Picked, CardState::FaceDown);
}

void Game::giveUp()
{
    if (!isRunning())
        return;
    m_nameEditable = true;
    endGame(Ending::GaveUp);
    emit changed();
}

void Game::tick()
{
    if (!isRunning()) // a tick that was queued before the game ended
        return;
    if (!m_timed) {
        m_secondsShown = ++m_secondsPlayed;
    } else if (m_secondsLeft == 0) { // the clock has shown 0 for a whole second
        endGame(Ending::TimeUp);
    } else {
        m_secondsShown = --m_secondsLeft;
        ++m_secondsPlayed;
    }
    emit changed();
}

void Game::endGame(Ending ending)
{
    m_phase = Phase::NoGame;
    m_ending = ending;
    m_secondsShown = m_timed ? 0 : m_secondsPlayed;
    // Found cards are turned back as well, but the seats keep their pairs, so leaders() still
    // gives the result afterwards.
    m_cards.fill(CardState::FaceDown);
    m_sound.holdDevice(false);
}
