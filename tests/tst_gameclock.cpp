// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "support/gamefixture.h"

#include "core/gameclock.h"

#include <QElapsedTimer>
#include <QTest>

// The clock ticks a game from Play to its end, and only then.
class TestGameClock : public QObject
{
    Q_OBJECT

    struct Fixture : GameFixture<>
    {
        GameClock clock{game};
    };

private slots:
    void aGameIsTickedOnceASecond()
    {
        Fixture f;
        QVERIFY(!f.clock.isTicking());
        f.game.setDuration(40);
        QVERIFY(!f.clock.isTicking()); // a choice is no game
        QElapsedTimer elapsed;
        elapsed.start();
        f.game.startGame();
        QVERIFY(f.clock.isTicking());
        QTRY_COMPARE_WITH_TIMEOUT(f.game.secondsLeft(), 39, 3 * GameClock::TickMs);
        QVERIFY2(elapsed.elapsed() >= GameClock::TickMs * 9 / 10, qPrintable(QString::number(elapsed.elapsed())));
    }

    void theClockStopsWithTheGame_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("given up") << "end";
        QTest::newRow("won") << "win";
    }

    void theClockStopsWithTheGame()
    {
        QFETCH(QString, ending);
        Fixture f;
        f.game.startGame();
        QVERIFY(f.clock.isTicking());
        if (ending == u"end") {
            f.game.giveUp();
        } else {
            f.findPairs(1, Cards::Pairs);
        }
        QVERIFY(!f.game.isRunning());
        QVERIFY(!f.clock.isTicking());
        // And it starts afresh with the next game.
        f.game.startGame();
        QVERIFY(f.clock.isTicking());
    }

    // The time running out ends the game through the clock's own ticks.
    void theTimeRunsOutByTheClockAlone()
    {
        Fixture f;
        f.game.setDuration(40);
        f.game.startGame();
        for (int i = 0; i < 39; ++i) // most of the way by hand, the last two seconds by the clock
            f.game.tick();
        QTRY_VERIFY_WITH_TIMEOUT(!f.game.isRunning(), 4 * GameClock::TickMs);
        QCOMPARE(f.game.ending(), Game::Ending::TimeUp);
        QVERIFY(!f.clock.isTicking());
    }
};

QTEST_GUILESS_MAIN(TestGameClock)
#include "tst_gameclock.moc"
