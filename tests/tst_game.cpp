// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "support/fakes.h"
#include "support/gamefixture.h"

#include <QSignalSpy>
#include <QTest>

using Phase = Game::Phase;
using CardState = Game::CardState;
using Ending = Game::Ending;

// The game on the ordered deal (card n holds value n), and the moves the tests make on it.
struct Fixture : GameFixture<>
{
    // Each win against the clock, as what the game shows then.
    Fixture()
    {
        // The ending is read while the signal is being delivered, so a win announced before the
        // game had set its ending would leave Ending::None in racesWon. The count of changes is
        // kept at the same moment, so that a test can tell what was announced after it.
        QObject::connect(&game, &Game::wonAgainstTheClock, &game, [this] {
            racesWon << game.ending();
            changesAtRaceWon = changes;
        });
        // Counts from construction on, so changes made by setName or startGame are in it too. Only
        // its difference from changesAtRaceWon says anything about a win.
        QObject::connect(&game, &Game::changed, &game, [this] { ++changes; });
    }
    QList<Game::Ending> racesWon;
    int changes = 0;
    // -1 until a win on the clock is announced, a value the count of changes cannot have.
    int changesAtRaceWon = -1;

    // Hands every number on as it is, so a test can also try cards that don't exist. Nothing is
    // waited for between picks: two in a row make a full turn.
    void pick(const QList<int> &cards)
    {
        for (int n : cards)
            game.pickCard(n);
    }
    // The result is in ascending card order, whatever the order of the picks, so expected lists
    // must be sorted: picking 15 and then 3 gives {3, 15}. It asks about all Cards::Count cards
    // even when the board is smaller.
    QList<int> cardsIn(CardState state) const
    {
        QList<int> result;
        for (int n = 1; n <= Cards::Count; ++n)
            if (game.cardState(n) == state)
                result.append(n);
        return result;
    }
};

// Each test, and each row of its table, builds its own Fixture, so no game state passes from one
// to the next. Qt Test matches a table to its test by the _data ending, so the two must be renamed
// together. Time passes only through calls of tick(), which lets a test run a whole game without
// waiting.
class TestGame : public QObject
{
    Q_OBJECT

private slots:
    void playSetsTheClockFromTheChosenDuration_data()
    {
        QTest::addColumn<int>("duration");
        QTest::newRow("40 Seconds") << 40;
        QTest::newRow("60 Seconds") << 60;
        QTest::newRow("90 Seconds") << 90;
        QTest::newRow("120 Seconds") << 120;
    }

    void playSetsTheClockFromTheChosenDuration()
    {
        QFETCH(int, duration);
        Fixture f;
        f.game.setDuration(duration);
        f.game.startGame();

        QCOMPARE(f.game.phase(), Phase::FirstPick);
        QCOMPARE(f.game.duration(), duration);
        QCOMPARE(f.game.secondsLeft(), duration);
        QCOMPARE(f.game.pairsFound(), 0);
        QCOMPARE(f.game.ending(), Ending::None);
        QVERIFY(!f.game.isNameEditable());
        QCOMPARE(f.game.secondsShown(), -1); // the count shows nothing until the first tick
        QCOMPARE(f.cardsIn(CardState::FaceDown).size(), Cards::Count);
        // One entry means the sound was taken once at the start and is still held. The tests of an
        // ending expect {true, false}, the release coming once.
        QCOMPARE(f.sound.holds, QList<bool>{true});
    }

    void aDurationOutsideTheFourIsIgnored()
    {
        Fixture f;
        // 45 lies between two of the choices, so a check of the range alone would let it through.
        f.game.setDuration(45);
        QCOMPARE(f.game.duration(), Game::DefaultDuration);
    }

    // With no limit the count goes up from 0 and no tick ends the game: the last pair does,
    // or End. Every card taken counts as a pick, a found one taken again does not.
    void aGameWithNoLimitEndsOnlyByThePlayer_data()
    {
        QTest::addColumn<bool>("won");
        QTest::newRow("every pair found") << true;
        QTest::newRow("given up with End") << false;
    }

    void aGameWithNoLimitEndsOnlyByThePlayer()
    {
        QFETCH(bool, won);
        Fixture f;
        f.game.setName(QStringLiteral("Ana"));
        f.game.setDuration(Game::NoLimit);
        f.game.startGame();
        QVERIFY(!f.game.isTimed());
        // Without a limit the count is there from the start, unlike the -1 of a first game on the
        // clock.
        QCOMPARE(f.game.secondsShown(), 0);
        // Stays 0 throughout a game without a limit, so 0 seconds left must not by itself be taken
        // for the end of the game.
        QCOMPARE(f.game.secondsLeft(), 0);

        f.pick({1, 2, 3, 3}); // a miss, and one card twice
        f.findPairs(1, 1);
        f.pick({1});
        // Longer than any duration.
        for (int k = 1; k <= 200; ++k)
            f.game.tick();
        QVERIFY(f.game.isRunning());
        QCOMPARE(f.game.secondsShown(), 200);
        QCOMPARE(f.game.secondsPlayed(), 200);
        QCOMPARE(f.game.secondsLeft(), 0);
        // Four picks from {1, 2, 3, 3}, the second 3 included, and two for the first pair make 6.
        // Card 1, picked again once found, adds none.
        QCOMPARE(f.game.picks(), 6);
        if (won) {
            // The first pair is already found, so these are the other 11: 22 more picks, and 6 +
            // 22 = 28.
            f.findPairs(2, 12);
            QCOMPARE(f.game.ending(), Ending::Won);
            QCOMPARE(f.game.winSeconds(), 200);
            QCOMPARE(f.game.picks(), 28);
            QVERIFY(!f.game.isNameEditable());
        } else {
            // One tick more than in the won row, so the time played has to be 201 and not a number
            // left over from the checks above.
            f.game.tick();
            f.game.giveUp();
            QCOMPARE(f.game.ending(), Ending::GaveUp);
            QCOMPARE(f.game.secondsPlayed(), 201);
            QVERIFY(f.game.isNameEditable());
        }
        QCOMPARE(f.game.phase(), Phase::NoGame);
        QCOMPARE(f.game.secondsShown(), f.game.secondsPlayed()); // the count keeps the time played
        QCOMPARE(f.sound.holds, (QList<bool>{true, false}));
        // Holds for the won row as well: winning without a limit sets Ending::Won but does not
        // send wonAgainstTheClock.
        QCOMPARE(f.racesWon, QList<Game::Ending>{}); // no race: nothing for the records
        // A tick that arrives after the end changes nothing.
        QSignalSpy changed(&f.game, &Game::changed);
        f.game.tick();
        QCOMPARE(changed.size(), 0);

        // A game on the clock next starts its count from 0, not from the time played.
        f.game.setDuration(40);
        f.game.startGame();
        QVERIFY(f.game.isTimed());
        QCOMPARE(f.game.secondsShown(), 0);
        QCOMPARE(f.game.picks(), 0);
        f.game.tick();
        QCOMPARE(f.game.secondsShown(), 39);
    }

    void theNameAtPlay_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("played");
        QTest::newRow("empty becomes Anonimo") << QString() << QStringLiteral("Anonimo");
        // Blanks are not trimmed, so a name of spaces alone doesn't count as empty.
        QTest::newRow("blanks stay") << QStringLiteral("  ") << QStringLiteral("  ");
        QTest::newRow("a name stays") << QStringLiteral("Ana") << QStringLiteral("Ana");
        // The emoji is one character but two UTF-16 units, so the typed text is nine characters in
        // ten units. A cut at nine units would leave half of a surrogate pair behind.
        QTest::newRow("cut at eight whole characters")
            << QStringLiteral("abcdefgh\U0001F600") << QStringLiteral("abcdefgh");
        QTest::newRow("an override dropped") << QStringLiteral("\u202EZoë") << QStringLiteral("Zoë");
        // Nothing is left once the invisible characters are dropped, so the test for an empty name
        // has to come after the dropping, not before it.
        QTest::newRow("zero-width spaces become Anonimo")
            << QStringLiteral("\u200B\u200B") << QStringLiteral("Anonimo");
    }

    void theNameAtPlay()
    {
        QFETCH(QString, typed);
        QFETCH(QString, played);
        Fixture f;
        f.game.setName(typed);
        f.game.startGame();
        QCOMPARE(f.game.name(), played);
    }

    // Card and value are the same number on the ordered deal, so one set of numbers serves for
    // both. The played column lists what was heard, picked only the cards still marked when the
    // picks are over, and found is in card order.
    void picks_data()
    {
        QTest::addColumn<bool>("play");
        QTest::addColumn<QList<int>>("picks");
        QTest::addColumn<QList<int>>("played");
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<QList<int>>("found");
        QTest::addColumn<int>("pairs");
        QTest::addColumn<QList<int>>("picked");

        using L = QList<int>;
        const Phase first = Phase::FirstPick, second = Phase::SecondPick;
        // 1 and 13 would be a pair in a running game, so a pick that got through would show in the
        // sound, the phase and the pairs.
        QTest::newRow("picks before Play do nothing") << false << L{1, 13} << L{} << Phase::NoGame << L{} << 0 << L{};
        QTest::newRow("first pick marks its card") << true << L{5} << L{5} << second << L{} << 0 << L{5};
        // The second pick is heard and ends the turn like any miss: the card is covered again and
        // the next pick is a first one.
        QTest::newRow("same card twice is no pair") << true << L{5, 5} << L{5, 5} << first << L{} << 0 << L{};
        QTest::newRow("pair, low value first") << true << L{3, 15} << L{3, 15} << first << L{3, 15} << 1 << L{};
        QTest::newRow("pair, high value first") << true << L{15, 3} << L{15, 3} << first << L{3, 15} << 1 << L{};
        QTest::newRow("non-pair covers both") << true << L{3, 4} << L{3, 4} << first << L{} << 0 << L{};
        // These are the lowest and the highest value, 23 apart. A pair is exactly 12 apart, as
        // with 3 and 15.
        QTest::newRow("values 12 apart only") << true << L{1, 24} << L{1, 24} << first << L{} << 0 << L{};
        // The last two picks are neither heard nor counted as a turn, so the phase stays at the
        // first pick and the pair is not found twice.
        QTest::newRow("a found card takes no pick")
            << true << L{3, 15, 3, 15} << L{3, 15} << first << L{3, 15} << 1 << L{};
        // Cards 1 and 2 miss, then 2 and 14 match. Card 2 must be free to take again straight
        // after the miss, with no pause or extra pick.
        QTest::newRow("pair after a miss") << true << L{1, 2, 2, 14} << L{1, 2, 2, 14} << first << L{2, 14} << 1 << L{};
        QTest::newRow("first of the next pair marked")
            << true << L{3, 15, 7} << L{3, 15, 7} << second << L{3, 15} << 1 << L{7};
        // None of these may use up the first pick, so the phase is still FirstPick after three of
        // them.
        QTest::newRow("cards outside 1..24 are ignored") << true << L{0, 25, -1} << L{} << first << L{} << 0 << L{};
    }

    void picks()
    {
        QFETCH(bool, play);
        QFETCH(QList<int>, picks);
        QFETCH(QList<int>, played);
        QFETCH(Phase, phase);
        QFETCH(QList<int>, found);
        QFETCH(int, pairs);
        QFETCH(QList<int>, picked);
        Fixture f;
        if (play)
            f.game.startGame();
        f.pick(picks);

        QCOMPARE(f.sound.played, played);
        QCOMPARE(f.game.phase(), phase);
        QCOMPARE(f.cardsIn(CardState::Found), found);
        QCOMPARE(f.game.pairsFound(), pairs);
        QCOMPARE(f.cardsIn(CardState::Picked), picked);
    }

    // The listener notes card 5 only while nothing has been played. Picked can therefore be in the
    // list only if the card was marked and the change announced before the sound began.
    void aPickIsShownBeforeItIsHeard()
    {
        Fixture f;
        f.game.startGame();
        QList<CardState> seen;
        connect(&f.game, &Game::changed, [&] {
            if (f.sound.played.isEmpty())
                seen.append(f.game.cardState(5));
        });
        f.game.pickCard(5);
        QVERIFY(seen.contains(CardState::Picked));
    }

    void theTwelfthPairWinsOnce()
    {
        Fixture f;
        f.game.setName(QStringLiteral("Ana"));
        f.game.startGame();
        f.findPairs(1, 11);
        QCOMPARE(f.game.pairsFound(), 11);
        QCOMPARE(f.racesWon, QList<Game::Ending>{});
        // The higher value goes first here, so the winning pair is also shown to count in either
        // order.
        f.pick({24, 12});

        QCOMPARE(f.game.phase(), Phase::NoGame);
        QCOMPARE(f.game.pairsFound(), 12);
        QCOMPARE(f.game.ending(), Ending::Won);
        QVERIFY(!f.game.isNameEditable());
        QCOMPARE(f.game.secondsShown(), 0);
        // The end covers the found cards again, while pairsFound keeps its 12. The result must be
        // read from the count, not from the cards.
        QCOMPARE(f.cardsIn(CardState::FaceDown).size(), Cards::Count);
        QCOMPARE(f.sound.holds, (QList<bool>{true, false}));
        // One win, told once, as ended and before the change that shows the end.
        QCOMPARE(f.game.winSeconds(), 0);
        QCOMPARE(f.racesWon, QList<Game::Ending>{Ending::Won});
        // Exactly one change follows the announcement. A listener of wonAgainstTheClock can thus
        // act on the win before the end is shown.
        QCOMPARE(f.changes, f.changesAtRaceWon + 1);
    }

    // On the ordered draws a board of N pairs plays sounds 1..N: cards 1..N hold values
    // 1..N and cards N + 1..2N their partners.
    void aBoardIsWonAtItsOwnPairs_data()
    {
        QTest::addColumn<int>("pairs");
        for (const Board &board : Boards::All)
            QTest::addRow("%d pairs", board.pairs) << board.pairs;
    }

    void aBoardIsWonAtItsOwnPairs()
    {
        QFETCH(int, pairs);
        Fixture f;
        f.game.setPairs(pairs);
        f.game.startGame();
        QCOMPARE(f.game.board().pairs, pairs);
        // These are the numbers just outside the board on either side, 7 and 0 for three pairs.
        // The upper limit must follow the chosen board, not Cards::Count.
        f.pick({2 * pairs + 1, 0}); // no card there
        QCOMPARE(f.sound.played, QList<int>{});
        // Stops one pair short, so the game can be seen still running at N - 1. With three pairs
        // it picks 1 and 4, then 2 and 5, and leaves 3 and 6 for the win.
        for (int n = 1; n < pairs; ++n)
            f.pick({n, n + pairs});
        QCOMPARE(f.game.pairsFound(), pairs - 1);
        QVERIFY(f.game.isRunning());
        f.pick({pairs, 2 * pairs});
        QCOMPARE(f.game.ending(), Ending::Won);
        QCOMPARE(f.game.pairsFound(), pairs);
        // Also keeps i + 1 inside the list in the loop below, as a failed comparison leaves the
        // test here.
        QCOMPARE(f.sound.played.size(), 2 * pairs);
        // Each card played the value dealt to it: a pair's two cards the same sound.
        for (int i = 0; i < f.sound.played.size(); i += 2)
            QVERIFY(Cards::isPair(f.sound.played[i], f.sound.played[i + 1]));

        QCOMPARE(f.racesWon, QList<Game::Ending>{Ending::Won});
    }

    void theBoardMustExistAndIsFreeOnceTheGameEnds()
    {
        Fixture f;
        // No board has five pairs, so the call changes nothing and the full board stays.
        f.game.setPairs(5);
        QCOMPARE(f.game.board(), Boards::Full);
        f.game.setPairs(6);
        f.game.startGame();
        f.game.giveUp();
        f.game.setPairs(3);
        QCOMPARE(f.game.board().pairs, 3);
    }

    // A win's time is the ticks it took: the clock's last tick, at 0, still counts.
    void aWinTakesTheTicksAsItsTime_data()
    {
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("ticks");
        QTest::newRow("44 s of 90") << 90 << 44;
        QTest::newRow("7 s of 40") << 40 << 7;
        // After 40 ticks of 40 there are 0 seconds left but the game still runs, so all twelve
        // pairs can be found and the win takes the full 40 seconds.
        QTest::newRow("won after the last tick") << 40 << 40;
        QTest::newRow("105 s of 120") << 120 << 105;
    }

    void aWinTakesTheTicksAsItsTime()
    {
        QFETCH(int, duration);
        QFETCH(int, ticks);
        Fixture f;
        f.game.setDuration(duration);
        f.game.startGame();
        for (int i = 0; i < ticks; ++i)
            f.game.tick();
        f.findPairs(1, 12);

        QCOMPARE(f.game.ending(), Ending::Won);
        QCOMPARE(f.game.winSeconds(), ticks);
        QCOMPARE(f.game.secondsLeft(), duration - ticks);
        QCOMPARE(f.racesWon, QList<Game::Ending>{Ending::Won});
    }

    void theClockCountsDownAndEndsTheGame()
    {
        Fixture f;
        f.game.setDuration(40);
        f.game.startGame();
        for (int k = 1; k <= 40; ++k) {
            f.game.tick();
            QCOMPARE(f.game.secondsShown(), 40 - k);
            QCOMPARE(f.game.secondsLeft(), 40 - k);
            // Checked at k = 40 too, where the count is 0: a game of 40 seconds ends on its 41st
            // tick.
            QCOMPARE(f.game.phase(), Phase::FirstPick);
        }
        // The count has shown 0 for a second: the next tick ends the game.
        f.game.tick();
        QCOMPARE(f.game.phase(), Phase::NoGame);
        QCOMPARE(f.game.ending(), Ending::TimeUp);
        QCOMPARE(f.game.secondsShown(), 0);
        QCOMPARE(f.game.duration(), 40);
        // Running out of time keeps the name locked, as a win does. Of the three endings only
        // giving up frees it.
        QVERIFY(!f.game.isNameEditable());
        QCOMPARE(f.sound.holds, (QList<bool>{true, false}));
        QCOMPARE(f.racesWon, QList<Game::Ending>{}); // a time-up is no win
        // A tick that arrives after the end changes nothing.
        QSignalSpy changed(&f.game, &Game::changed);
        f.game.tick();
        QCOMPARE(changed.size(), 0);
        QCOMPARE(f.game.ending(), Ending::TimeUp);
    }

    void endGivesUpAndGivesTheNameBack()
    {
        Fixture f;
        f.game.setDuration(60);
        f.game.startGame();
        // Leaves a turn half done, so that giving up has a marked card to clear.
        f.pick({3});
        f.game.tick();
        f.game.giveUp();

        QCOMPARE(f.game.phase(), Phase::NoGame);
        QCOMPARE(f.game.ending(), Ending::GaveUp);
        QVERIFY(f.game.isNameEditable());
        QCOMPARE(f.game.duration(), 60);
        QCOMPARE(f.cardsIn(CardState::Picked), QList<int>{});
        QCOMPARE(f.racesWon, QList<Game::Ending>{});
        // The duration may be changed again.
        f.game.setDuration(90);
        QCOMPARE(f.game.duration(), 90);
    }

    void anEndingStaysThroughBoardPicksUntilPlay()
    {
        Fixture f;
        f.game.startGame();
        f.game.giveUp();
        // Cards 1 and 13 would be a pair and 2 a new first pick. With no game running they are
        // neither heard nor able to replace the ending.
        f.pick({1, 13, 2});
        QCOMPARE(f.game.ending(), Ending::GaveUp);
        QCOMPARE(f.sound.played, QList<int>{});
        f.game.startGame();
        QCOMPARE(f.game.ending(), Ending::None);
        QCOMPARE(f.game.secondsShown(), 0); // the last game's count until the first tick
    }

    // Whichever choice is made mid-game, the game goes on as it began: its clock, its board
    // and the pair already found.
    void aChoiceIsIgnoredWhileAGameRuns_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::newRow("duration") << QStringLiteral("duration");
        QTest::newRow("no limit") << QStringLiteral("no limit");
        QTest::newRow("board") << QStringLiteral("board");
        QTest::newRow("Play") << QStringLiteral("play");
    }

    void aChoiceIsIgnoredWhileAGameRuns()
    {
        QFETCH(QString, choice);
        Fixture f;
        f.game.setDuration(40);
        f.game.setPairs(6);
        f.game.startGame();
        // With six pairs, card 9 holds the partner of card 3: value 3 + 12 = 15 lies at place 3 +
        // 6.
        f.pick({3, 9}); // a pair on six pairs' ordered deal
        QCOMPARE(f.game.pairsFound(), 1);

        if (choice == "duration")
            f.game.setDuration(120);
        else if (choice == "no limit")
            f.game.setDuration(Game::NoLimit);
        else if (choice == "board")
            f.game.setPairs(3);
        else if (choice == "play")
            f.game.startGame();
        else
            QFAIL("no such choice");

        QVERIFY(f.game.isRunning());
        QCOMPARE(f.game.duration(), 40);
        QCOMPARE(f.game.board().pairs, 6);
        // A second Play that dealt again would put this back to 0, and a change of board would
        // lose the pair as well.
        QCOMPARE(f.game.pairsFound(), 1);
        QCOMPARE(f.cardsIn(CardState::Found), (QList<int>{3, 9}));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc file has to be
// included after the class, because Q_OBJECT stands in a .cpp file and not in a header.
QTEST_GUILESS_MAIN(TestGame)
#include "tst_game.moc"
