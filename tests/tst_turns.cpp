// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// Games of turns: who plays after each pick, the pairs of each seat, the winner, and the
// computer's turns as the players meet them.

#include "support/fakes.h"
#include "support/gamefixture.h"

#include "core/computerturns.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using Picks = QList<int>;

QList<int> seatPairs(const Game &game)
{
    QList<int> pairs;
    for (const Game::Seat &seat : game.seats())
        pairs << seat.pairs;
    return pairs;
}

} // namespace

class TestTurns : public QObject
{
    Q_OBJECT

private slots:
    // On the ordered deal, cards n and n + pairs are a pair.
    void turns_data()
    {
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<int>("pairs");
        QTest::addColumn<Picks>("picks");
        QTest::addColumn<int>("seat");          // whose turn after the picks
        QTest::addColumn<QList<int>>("scores"); // each seat's pairs
        QTest::addColumn<bool>("ended");
        QTest::addColumn<QList<int>>("leaders");

        const QStringList luis{"Luis"};
        QTest::newRow("a pair keeps the turn") << luis << 3 << Picks{1, 4} << 0 << QList{1, 0} << false << QList{0};
        QTest::newRow("a miss passes it") << luis << 3 << Picks{1, 2} << 1 << QList{0, 0} << false << QList{0, 1};
        QTest::newRow("one card twice is a miss")
            << luis << 3 << Picks{2, 2} << 1 << QList{0, 0} << false << QList{0, 1};
        QTest::newRow("the second seat's pair")
            << luis << 3 << Picks{1, 2, 2, 5} << 1 << QList{0, 1} << false << QList{1};
        QTest::newRow("the last seat wraps to the first") << QStringList{"Luis", "Ana"} << 3 << Picks{1, 2, 1, 2, 1, 2}
                                                          << 0 << QList{0, 0, 0} << false << QList{0, 1, 2};
        QTest::newRow("a found card takes no pick and keeps the turn")
            << luis << 3 << Picks{1, 4, 1, 4, 2} << 0 << QList{1, 0} << false << QList{0};
        QTest::newRow("the end names the winner")
            << luis << 3 << Picks{1, 4, 2, 3, 2, 5, 3, 6} << 1 << QList{1, 2} << true << QList{1};
        QTest::newRow("a tie") << luis << 4 << Picks{1, 5, 2, 3, 2, 6, 3, 4, 3, 7, 4, 4, 4, 8} << 1 << QList{2, 2}
                               << true << QList{0, 1};
        QTest::newRow("alone: the same seat throughout")
            << QStringList() << 3 << Picks{1, 2, 3, 6} << 0 << QList{1} << false << QList{0};
    }

    void turns()
    {
        QFETCH(QStringList, others);
        QFETCH(int, pairs);
        QFETCH(Picks, picks);
        QFETCH(int, seat);
        QFETCH(QList<int>, scores);
        QFETCH(bool, ended);
        QFETCH(QList<int>, leaders);
        GameFixture<> f;
        f.game.setName(QStringLiteral("Ana"));
        f.game.setPairs(pairs);
        f.game.setPlayers(others, ComputerLevel::Off);
        f.game.startGame();
        for (const int card : picks)
            f.game.pickCard(card);
        QCOMPARE(seatNames(f.game), QStringList{"Ana"} + others);
        QCOMPARE(f.game.currentSeat(), seat);
        QCOMPARE(seatPairs(f.game), scores);
        QCOMPARE(f.game.isRunning(), !ended);
        if (ended)
            QCOMPARE(f.game.ending(), Game::Ending::Won);
        const std::vector<int> most = f.game.leaders();
        QCOMPARE(QList<int>(most.begin(), most.end()), leaders);
    }

    // Families play at their own pace: the clock counts up, and a win is no record.
    void aGameOfTurnsHasNoClockAndNoRecord()
    {
        GameFixture<> f;
        QSignalSpy raced(&f.game, &Game::wonAgainstTheClock);
        f.game.setDuration(40);
        f.game.setPairs(3);
        f.game.setPlayers({QStringLiteral("Luis")}, ComputerLevel::Off);
        QVERIFY(f.game.isGameOfTurns());
        f.game.startGame();
        QVERIFY(!f.game.isTimed());
        for (int s = 0; s < 50; ++s) // past the 40 seconds chosen
            f.game.tick();
        QVERIFY(f.game.isRunning());
        QCOMPARE(f.game.secondsShown(), 50);
        for (const int card : {1, 4, 2, 5, 3, 6})
            f.game.pickCard(card);
        QCOMPARE(f.game.ending(), Game::Ending::Won);
        QCOMPARE(raced.size(), 0);
        QCOMPARE(f.game.duration(), 40); // the solo game's choice stays
    }

    void choicesMadeDuringAGameWaitForTheNext()
    {
        GameFixture<> f;
        f.game.setPlayers({QStringLiteral("Luis")}, ComputerLevel::Off);
        f.game.startGame();
        f.game.setPlayers({}, ComputerLevel::Hard);
        QCOMPARE(seatNames(f.game), (QStringList{QString(PlayerName::Default), "Luis"}));
        QCOMPARE(f.game.computerLevel(), ComputerLevel::Off);
    }

    void theComputerSitsLastAndPlaysOnlyItsTurn()
    {
        GameFixture<> f;
        f.game.setName(QStringLiteral("Ana"));
        f.game.setPairs(3);
        f.game.setPlayers({QStringLiteral("Luis")}, ComputerLevel::Easy);
        f.game.startGame();
        QCOMPARE(seatNames(f.game), (QStringList{"Ana", "Luis", f.game.tr("Computer")}));
        f.game.pickForComputer(); // Ana's turn
        QVERIFY(f.sound.played.isEmpty());
        for (const int card : {1, 2, 1, 2}) // Ana misses, Luis misses
            f.game.pickCard(card);
        QVERIFY(f.game.isComputersTurn());
        f.game.pickCard(3); // a player's click on the computer's turn
        QCOMPARE(f.sound.played.size(), 4);
        f.game.pickForComputer();
        QCOMPARE(f.sound.played.size(), 5);
        QCOMPARE(f.game.phase(), Game::Phase::SecondPick);
    }

    // At a player's pace, and no player's pick gets in while it plays or just after.
    void theComputerPlaysAtAPlayersPace()
    {
        GameFixture<> f;
        f.game.setPairs(3);
        f.game.setPlayers({}, ComputerLevel::Hard);
        ComputerTurns turns(f.game);
        f.game.startGame();
        QVERIFY(!turns.isPlaying());
        QElapsedTimer clock;
        clock.start();
        f.game.pickCard(1);
        f.game.pickCard(2); // a miss: the computer's turn
        QVERIFY(turns.isPlaying());
        QTRY_COMPARE_WITH_TIMEOUT(f.sound.played.size(), 3, 5000);
        QVERIFY2(clock.elapsed() >= 900, qPrintable(QString::number(clock.elapsed())));
        // Its second pick a second after the end of its first.
        QTRY_COMPARE_WITH_TIMEOUT(f.sound.played.size(), 4, 5000);
        QVERIFY(clock.elapsed() >= 1900);
        // Until the turn comes back and what was waiting behind its sound has arrived.
        // On this deal it has heard 1, 2, 3 and 4, no pair: it misses and passes the turn.
        QVERIFY(!f.game.isComputersTurn());
        QVERIFY(turns.isPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(!turns.isPlaying(), 2000);
        QCOMPARE(f.sound.played.size(), 4);
    }

    void endingTheGameStopsTheComputer()
    {
        GameFixture<> f;
        f.game.setPlayers({}, ComputerLevel::Medium);
        ComputerTurns turns(f.game);
        f.game.startGame();
        f.game.pickCard(1);
        f.game.pickCard(2);
        QVERIFY(f.game.isComputersTurn());
        f.game.giveUp();
        // No pick may come, and none can be waited for: a pick due would come after one pause.
        QTest::qWait(int(ComputerTurns::PickPause.count()) + 300);
        QCOMPARE(f.sound.played.size(), 2);
        QVERIFY(!turns.isPlaying());
    }
};

QTEST_GUILESS_MAIN(TestTurns)
#include "tst_turns.moc"
