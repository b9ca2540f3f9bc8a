// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "board.h"
#include "cards.h"
#include "computerplayer.h"
#include "deal.h"
#include "placement.h"
#include "playername.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class CardSound;

// One game of pairs, alone against the clock or with no limit, or taking turns. It knows
// nothing of windows or files: the window shows what these values say and forwards the
// players' input, and whoever keeps the records hears a win against the clock.
class Game : public QObject
{
    Q_OBJECT

public:
    enum class Phase {
        NoGame,     // waiting for Play
        FirstPick,  // the next card picked starts a pair
        SecondPick, // the next card picked is judged against the first
    };
    enum class CardState { FaceDown, Picked, Found };
    // How the last game ended; its banner shows until the next Play.
    enum class Ending { None, Won, TimeUp, GaveUp };

    static constexpr std::array Durations{40, 60, 90, 120};
    static constexpr int DefaultDuration = 90;
    // A game with no clock: it counts the seconds played instead, and its win enters no records.
    static constexpr int NoLimit = 0;

    // Who plays in turn: the players, the first being name(), then the computer if it plays.
    static constexpr int MaxSeats = 4;
    struct Seat
    {
        QString name;
        bool isComputer = false;
        int pairs = 0;
    };

    Game(CardSound &sound, Uniform uniform, QObject *parent = nullptr);

    Phase phase() const { return m_phase; }
    bool isRunning() const { return m_phase != Phase::NoGame; }
    Ending ending() const { return m_ending; }
    CardState cardState(int card) const; // card 1..24
    // The board of the game running, or of the next one.
    const Board &board() const { return m_board; }
    // Where the cards' sounds are heard; Columns unless the player chose otherwise.
    Placement placement() const { return m_placement; }
    int pairsFound() const { return m_pairsFound; }
    // Which of the twelve sounds a found card plays; 0 for a card not found, so nothing
    // here gives a face-down card away.
    int foundSound(int card) const;
    // The sound of the pair found last in this game or the last one; 0 before any.
    int lastPairSound() const { return m_lastPairSound; }
    // The chosen length of a game in seconds (or NoLimit), and what is left of the one running.
    int duration() const { return m_duration; }
    // Whether the game running, or the last one, ran against the clock.
    bool isTimed() const { return m_timed; }
    int secondsLeft() const { return m_secondsLeft; }
    // Of the game running or the last one: the ticks it has run, and the cards picked.
    int secondsPlayed() const { return m_secondsPlayed; }
    int picks() const { return m_picks; }
    // The count the clock shows: it changes at each tick and at the end of a game, so it
    // holds the last game's "0" until the first tick of the next. -1: nothing shown yet.
    // With no limit it counts the seconds played up from 0, and keeps them after the end.
    int secondsShown() const { return m_secondsShown; }
    const QString &name() const { return m_name; }
    // The last win's time in seconds.
    int winSeconds() const { return m_winSeconds; }
    // Play fixes the name; only giving up frees it again: after a win or a time-up the next
    // game is the same player's.
    bool isNameEditable() const { return m_nameEditable; }

    // The players after the first and the computer's level: a game of turns when they make two
    // seats or more. Names are cleaned, empty ones dropped; more than MaxSeats seats in all
    // make the solo game. Ignored while a game runs.
    void setPlayers(const QStringList &otherPlayers, ComputerLevel computer);
    const QStringList &otherPlayers() const { return m_otherPlayers; }
    ComputerLevel computerLevel() const { return m_computerLevel; }
    // Whether the game running, or the next one if none runs, is played in turns. Such a game
    // has no clock: it counts the seconds played, and its end enters no records.
    bool isGameOfTurns() const;
    // The seats of the game running or the last one, with their pairs; before the first
    // game, the seats chosen. The next game seats the players chosen then.
    const std::vector<Seat> &seats() const { return m_seats; }
    // The seat whose turn it is (an index into seats()).
    int currentSeat() const { return m_currentSeat; }
    // The seat's name as it is shown and said: the computer's in the player's language.
    QString seatName(int seat) const;
    bool isComputersTurn() const;
    // The seats with the most pairs: one is the winner, more are a tie.
    std::vector<int> leaders() const;

    // Cleaned as PlayerName::clean does; an empty one is Default at Play.
    void setName(const QString &name);
    // One of Durations or NoLimit; ignored while a game runs.
    void setDuration(int seconds);
    // One of Boards::All by its pairs; ignored while a game runs.
    void setPairs(int pairs);
    // Taken at once, even mid-game: it changes only where the next sound is heard.
    void setPlacement(Placement placement);

    void startGame();
    // A player's pick of card 1..board().cards(); refused while the computer plays.
    void pickCard(int card);
    // The computer's next pick, from what it remembers; only on its turn.
    void pickForComputer();
    void giveUp();
    // One second of the clock.
    void tick();

signals:
    // A game has started, with the choices above.
    void started();
    // setName took a name; no changed() follows, for the name box shows it already.
    void nameChanged();
    // After any change above; also right before a card's sound plays, so the pick is seen
    // while it is heard.
    void changed();
    // A card taken as a pick, right before its sound plays; the next changed() comes
    // after the sound.
    void picked(int card);
    // The last pair found in time, alone against the clock: a time for the records. Comes
    // before the changed() that shows the end, so the end is shown with its place known.
    void wonAgainstTheClock();

private:
    void pick(int card);
    void judgePair(int card, int value);
    void seatPlayers();
    void endGame(Ending ending);

    CardSound &m_sound;
    Uniform m_uniform;

    Phase m_phase = Phase::NoGame;
    Ending m_ending = Ending::None;
    Board m_board = Boards::Full;
    Placement m_placement = Placement::Columns;
    std::vector<int> m_deal; // m_deal[0] is card 1's value
    std::array<CardState, Cards::Count> m_cards{};
    int m_firstCard = 0; // the pending first pick
    int m_pairsFound = 0;
    int m_lastPairSound = 0;
    int m_duration = DefaultDuration;
    int m_secondsLeft = 0;
    bool m_timed = true;
    int m_secondsPlayed = 0;
    int m_picks = 0;
    int m_secondsShown = -1;
    int m_winSeconds = 0;
    QString m_name{PlayerName::Default};
    bool m_nameEditable = true;
    QStringList m_otherPlayers;
    ComputerLevel m_computerLevel = ComputerLevel::Off;
    std::vector<Seat> m_seats;
    int m_currentSeat = 0;
    ComputerPlayer m_computer;
};
