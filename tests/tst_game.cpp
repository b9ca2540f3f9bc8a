#include "fakes.h"

#include "core/recordsfile.h"

#include <QTemporaryDir>
#include <QTest>

// A game on the ordered deal (card n holds value n) with fakes for sound and canvas and a
// records file in a fresh folder.
struct Fixture
{
    QTemporaryDir dir;
    FakeSound sound;
    FakeCanvas canvas;
    RecordsFile records{dir.filePath(QStringLiteral("soni.dat"))};
    Game game{sound, canvas, records, orderedDeal()};

    void click(const QList<int> &cards)
    {
        for (int n : cards)
            game.CardClick(n);
    }
    void findPairs(int from, int to)
    {
        for (int v = from; v <= to; ++v)
            click({v, v + 12});
    }
    QList<int> cards(const std::array<bool, 24> &flags, bool wanted) const
    {
        QList<int> result;
        for (int n = 0; n < 24; ++n)
            if (flags[n] == wanted)
                result.append(n + 1);
        return result;
    }
};

class TestGame : public QObject
{
    Q_OBJECT

private slots:
    void playSetsTheClockFromTheChosenDuration_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("tiempo");
        QTest::addColumn<int>("xi");
        QTest::newRow("40 Seconds") << 0 << 40 << 120;
        QTest::newRow("60 Seconds") << 1 << 60 << 180;
        QTest::newRow("90 Seconds") << 2 << 90 << 270;
        QTest::newRow("120 Seconds") << 3 << 120 << 360;
    }

    void playSetsTheClockFromTheChosenDuration()
    {
        QFETCH(int, option);
        QFETCH(int, tiempo);
        QFETCH(int, xi);
        Fixture f;
        f.game.selectOption(option);
        f.game.Bempezar_Click();

        const GameState &s = f.game.state();
        QCOMPARE(s.Juego, 1);
        QCOMPARE(s.Tiempo, tiempo);
        QCOMPARE(s.Xi, xi);
        QCOMPARE(s.X, xi);
        QCOMPARE(s.Puntos, 0);
        const Controls &c = f.game.controls();
        QVERIFY(!c.startPromptVisible);
        QVERIFY(!c.nameEnabled);
        QVERIFY(c.endEnabled);
        QVERIFY(!c.playEnabled);
        QVERIFY(!c.optionsEnabled);
        QVERIFY(c.clockRunning);
        QCOMPARE(c.option, option);
        QCOMPARE(c.timeText, QString()); // the label keeps its text until the first tick
        for (int y = Game::BarTop; y < Game::BarBottom; ++y)
            QCOMPARE(f.canvas.barEnd(y), xi);
        QCOMPARE(f.canvas.at(0, Game::BarTop - 1), Game::WindowColour);
        QCOMPARE(f.canvas.at(0, Game::BarBottom), Game::WindowColour);
        QCOMPARE(f.sound.holds, QList<bool>{true});
    }

    void theNameAtPlay_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("played");
        QTest::newRow("empty becomes Anonimo") << QString() << QStringLiteral("Anonimo");
        QTest::newRow("blanks stay") << QStringLiteral("  ") << QStringLiteral("  ");
        QTest::newRow("a name stays") << QStringLiteral("Ana") << QStringLiteral("Ana");
    }

    void theNameAtPlay()
    {
        QFETCH(QString, typed);
        QFETCH(QString, played);
        Fixture f;
        f.game.setName(typed);
        f.game.Bempezar_Click();
        QCOMPARE(f.game.controls().name, played);
    }

    void optionsAreFixedWhileAGameRuns()
    {
        Fixture f;
        f.game.selectOption(0);
        f.game.Bempezar_Click();
        f.game.selectOption(3);
        QCOMPARE(f.game.controls().option, 0);
    }

    void picks_data()
    {
        QTest::addColumn<bool>("play");
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QList<int>>("played");
        QTest::addColumn<int>("juego");
        QTest::addColumn<int>("pri");
        QTest::addColumn<QList<int>>("locked");
        QTest::addColumn<int>("puntos");
        QTest::addColumn<QList<int>>("marked");

        using L = QList<int>;
        QTest::newRow("clicks before Play do nothing") << false << L{1, 13} << L{} << 0 << 0 << L{} << 0 << L{};
        QTest::newRow("first pick marks its card") << true << L{5} << L{5} << 2 << 5 << L{} << 0 << L{5};
        QTest::newRow("same card twice is no pair") << true << L{5, 5} << L{5, 5} << 1 << 5 << L{} << 0 << L{};
        QTest::newRow("pair, low value first") << true << L{3, 15} << L{3, 15} << 1 << 3 << L{3, 15} << 1 << L{};
        QTest::newRow("pair, high value first") << true << L{15, 3} << L{15, 3} << 1 << 15 << L{3, 15} << 1 << L{};
        QTest::newRow("non-pair covers both") << true << L{3, 4} << L{3, 4} << 1 << 3 << L{} << 0 << L{};
        QTest::newRow("values 12 apart only") << true << L{1, 24} << L{1, 24} << 1 << 1 << L{} << 0 << L{};
        QTest::newRow("a locked card takes no pick") << true << L{3, 15, 3, 15} << L{3, 15} << 1 << 3 << L{3, 15} << 1 << L{};
        QTest::newRow("pair after a miss") << true << L{1, 2, 2, 14} << L{1, 2, 2, 14} << 1 << 2 << L{2, 14} << 1 << L{};
        QTest::newRow("first of the next pair marked") << true << L{3, 15, 7} << L{3, 15, 7} << 2 << 7 << L{3, 15} << 1 << L{7};
    }

    void picks()
    {
        QFETCH(bool, play);
        QFETCH(QList<int>, clicks);
        QFETCH(QList<int>, played);
        QFETCH(int, juego);
        QFETCH(int, pri);
        QFETCH(QList<int>, locked);
        QFETCH(int, puntos);
        QFETCH(QList<int>, marked);
        Fixture f;
        if (play)
            f.game.Bempezar_Click();
        f.click(clicks);

        QCOMPARE(f.sound.played, played);
        QCOMPARE(f.game.state().Juego, juego);
        QCOMPARE(f.game.state().Pri, pri);
        QCOMPARE(f.cards(f.game.controls().cardEnabled, false), locked);
        QCOMPARE(f.game.state().Puntos, puntos);
        QCOMPARE(f.cards(f.game.controls().cardMarked, true), marked);
        QCOMPARE(f.game.state().Ultimo, clicks.last());
    }

    void theTwelfthPairWinsOnce()
    {
        Fixture f;
        f.game.setName(QStringLiteral("Ana"));
        f.game.Bempezar_Click();
        f.findPairs(1, 11);
        QCOMPARE(f.game.state().Puntos, 11);
        QVERIFY(!QFile::exists(f.records.path())); // not touched before the win
        f.click({24, 12});

        const Controls &c = f.game.controls();
        QCOMPARE(f.game.state().Juego, 0);
        QCOMPARE(f.game.state().Puntos, 12);
        QVERIFY(c.winBannerVisible);
        QVERIFY(!c.timeUpBannerVisible);
        QVERIFY(!c.clockRunning);
        QVERIFY(c.playEnabled);
        QVERIFY(!c.endEnabled);
        QVERIFY(c.startPromptVisible);
        QVERIFY(!c.nameEnabled);
        QCOMPARE(c.timeText, QStringLiteral("0"));
        QCOMPARE(f.cards(c.cardEnabled, false), QList<int>{});
        QCOMPARE(f.cards(c.cardMarked, true), QList<int>{});
        QCOMPARE(f.sound.holds, (QList<bool>{true, false}));
        // One win, one record: no tick ran, so 0 seconds, at the top.
        RecordTable expected = Records::defaultTable();
        Records::placeLine(expected, QStringLiteral(" 0 Segundos - Ana"));
        QCOMPARE(f.records.read(), expected);
        QCOMPARE(f.game.takeSaveError(), QString());
    }

    void aWinRanksTheTicksTaken_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("place");
        QTest::newRow("44 s of 90") << 2 << 44 << QStringLiteral("44 Segundos - Ana") << 2;
        QTest::newRow("7 s of 40") << 0 << 7 << QStringLiteral(" 7 Segundos - Ana") << 1;
        QTest::newRow("won after the last tick counts T") << 0 << 40 << QStringLiteral("40 Segundos - Ana") << 2;
        QTest::newRow("105 s of 120 ranks below all") << 3 << 105 << QStringLiteral("105 Segundos - Ana") << 0;
    }

    void aWinRanksTheTicksTaken()
    {
        QFETCH(int, option);
        QFETCH(int, ticks);
        QFETCH(QString, line);
        QFETCH(int, place);
        Fixture f;
        f.game.setName(QStringLiteral("Ana"));
        f.game.selectOption(option);
        f.game.Bempezar_Click();
        for (int i = 0; i < ticks; ++i)
            f.game.Timer1_Timer();
        f.findPairs(1, 12);

        QVERIFY(f.game.controls().winBannerVisible);
        const RecordTable table = f.records.read();
        if (place == 0)
            QCOMPARE(table, Records::defaultTable());
        else
            QCOMPARE(table[place - 1], line);
    }

    void aRecordThatCannotBeSavedIsReportedOnce()
    {
        QTemporaryDir dir;
        FakeSound sound;
        FakeCanvas canvas;
        RecordsFile records(dir.filePath(QStringLiteral("no-such-folder/soni.dat")));
        Game game(sound, canvas, records, orderedDeal());
        game.Bempezar_Click();
        for (int v = 1; v <= 12; ++v) {
            game.CardClick(v);
            game.CardClick(v + 12);
        }
        QVERIFY(game.controls().winBannerVisible);
        QVERIFY(!game.takeSaveError().isEmpty());
        QCOMPARE(game.takeSaveError(), QString());
        // The game goes on.
        game.Bempezar_Click();
        QCOMPARE(game.state().Juego, 1);
    }

    void theClockCountsDownAndEndsTheGame()
    {
        Fixture f;
        f.game.selectOption(0);
        f.game.Bempezar_Click();
        for (int k = 1; k <= 40; ++k) {
            f.game.Timer1_Timer();
            QCOMPARE(f.game.controls().timeText, QString::number(40 - k));
            QCOMPARE(f.game.state().X, 3 * (40 - k));
            QCOMPARE(f.canvas.barEnd(Game::BarTop), 3 * (40 - k));
            QCOMPARE(f.canvas.barEnd(Game::BarBottom - 1), 3 * (40 - k));
            QVERIFY(f.game.controls().clockRunning);
            QCOMPARE(f.game.state().Juego, 1);
        }
        f.game.Timer1_Timer();
        const Controls &c = f.game.controls();
        QCOMPARE(f.game.state().Juego, 0);
        QVERIFY(c.timeUpBannerVisible);
        QVERIFY(!c.winBannerVisible);
        QVERIFY(!c.clockRunning);
        QCOMPARE(c.timeText, QStringLiteral("0"));
        QCOMPARE(c.option, 0);
        QVERIFY(!c.nameEnabled);
        QCOMPARE(f.canvas.barEnd(Game::BarTop), 0);
        QVERIFY(!QFile::exists(f.records.path())); // a time-up writes no record
        // A tick that arrives after the end changes nothing.
        f.game.Timer1_Timer();
        QCOMPARE(f.game.state().X, -3);
    }

    void endGivesUpAndGivesTheNameBack()
    {
        Fixture f;
        f.game.selectOption(1);
        f.game.Bempezar_Click();
        f.click({3});
        f.game.Timer1_Timer();
        f.game.BRecome_Click();

        const Controls &c = f.game.controls();
        QCOMPARE(f.game.state().Juego, 0);
        QVERIFY(c.timeUpBannerVisible);
        QVERIFY(c.nameEnabled);
        QVERIFY(c.playEnabled);
        QVERIFY(!c.endEnabled);
        QVERIFY(c.optionsEnabled);
        QCOMPARE(c.option, 1);
        QCOMPARE(f.cards(c.cardMarked, true), QList<int>{});
        QCOMPARE(f.canvas.barEnd(Game::BarTop), 0);
        QVERIFY(!QFile::exists(f.records.path()));
    }

    void aBannerStaysThroughBoardClicksUntilPlay()
    {
        Fixture f;
        f.game.Bempezar_Click();
        f.game.BRecome_Click();
        f.click({1, 13, 2});
        QVERIFY(f.game.controls().timeUpBannerVisible);
        QCOMPARE(f.sound.played, QList<int>{});
        f.game.Bempezar_Click();
        QVERIFY(!f.game.controls().timeUpBannerVisible);
        QVERIFY(!f.game.controls().winBannerVisible);
        QCOMPARE(f.game.controls().timeText, QStringLiteral("0")); // until the first tick
    }

    void playIsIgnoredWhileAGameRuns()
    {
        Fixture f;
        f.game.Bempezar_Click();
        f.click({3, 15});
        f.game.Bempezar_Click();
        QCOMPARE(f.game.state().Puntos, 1);
        QCOMPARE(f.cards(f.game.controls().cardEnabled, false), (QList<int>{3, 15}));
    }
};

QTEST_GUILESS_MAIN(TestGame)
#include "tst_game.moc"
