// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// Whole games on the real program: won by ear with the mouse and with the keyboard, lost
// to the clock, given up with End, and won with no clock at all.
#include "e2e.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace e2e;

namespace {

struct Run
{
    GameFolder folder;
    QString audio = folder.file(QStringLiteral("out.raw"));
    GameProcess game{{.program = folder.program(), .audioFile = audio}};
    Ear ear{audio, soundsIn(folder.path())};
};

bool barGone(const QImage &client)
{
    return countColour(client, BarRow, 0, client.width(), Colours::Bar) == 0;
}

// Pixels of `rect` light enough to be the window's white lettering.
int lightPixels(const QImage &client, const QRect &rect)
{
    int light = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (qGray(client.pixel(x, y)) > 200)
                ++light;
    return light;
}

} // namespace

class TestE2EPlay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        NEEDS_PARTS(Part::Display);
        QVERIFY(!X::grab().isNull());
    }

    void winByEarWithTypedName()
    {
        // What the records window shows before this win, from a game of its own.
        std::array<QImage, 10> before;
        {
            Run r;
            QVERIFY(r.folder.isValid());
            QVERIFY(writeFile(r.folder.records(), tableBytes(seededRecordLines())));
            QVERIFY2(r.game.start(), qPrintable(r.game.lastError()));
            const QPoint at = r.game.origin() + QPoint(Layout::Client.width(), 0);
            r.game.clickAt(Layout::Records);
            QImage screen;
            QTRY_VERIFY_WITH_TIMEOUT(recordsWindowAt(screen = X::grab(), at), 5000);
            before = recordRows(screen, at);
        }

        Run r;
        QVERIFY(r.folder.isValid());
        QVERIFY(writeFile(r.folder.records(), tableBytes(seededRecordLines())));
        QVERIFY2(r.game.start(), qPrintable(r.game.lastError()));
        QCOMPARE(r.game.origin(), Layout::ScreenPlace);
        QCOMPARE(X::geometry(r.game.window()).size(), Layout::Client);

        // A name with a letter outside ASCII, typed into the box.
        const QImage boxBefore = r.game.shot().copy(Layout::NameBox);
        r.game.clickAt(Layout::NameBox);
        X::keys({"End", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace",
                 "BackSpace"});
        X::type(QStringLiteral("Zoë"));
        QVERIFY(
            r.game.waitFor([&](const QImage &c) { return difference(c.copy(Layout::NameBox), boxBefore) > 1; }, 3000));

        r.game.clickAt(Layout::option(3)); // 120 seconds
        QElapsedTimer clock;
        r.game.clickAt(Layout::Play);
        clock.start();
        QVERIFY(r.game.waitFor([](const QImage &c) { return barEnd(c) == 3 * 120; }, 3000));

        PerfectEar ear(r.ear, [&](int card) { r.game.clickCard(card); });
        ear.setCheck([&](const std::array<bool, 24> &found) { return showsFound(r.game, found); });
        // The mark is up while the card's sound plays, and stays until the second pick.
        ear.setWhilePlaying([&](int card) -> qint64 {
            const bool seen = r.game.waitFor([&](const QImage &c) { return cardLook(c, card) == Look::Mark; }, 2000);
            return seen ? r.ear.outputSize() : -1;
        });
        ear.setAfterFirstPick(
            [&](int card, const std::array<bool, 24> &found) { return showsFound(r.game, found, card); });
        int secondsLeft = -1;
        double realSeconds = 0; // from Play to the last pick
        ear.setBeforeLastPick([&] {
            secondsLeft = barEnd(r.game.shot()) / 3;
            realSeconds = double(clock.elapsed()) / 1000.0;
        });
        QVERIFY2(ear.playToWin(), qPrintable(ear.lastError()));

        QImage client;
        QVERIFY2(r.game.waitFor([](const QImage &c) { return bannerShown(c) == Banner::Win; }, 5000, &client),
                 bannerName(bannerShown(client)));
        QVERIFY2(barGone(client), "the bar still stands after the win");

        QStringList lines;
        QString why;
        QVERIFY2(recordLines(readFile(r.folder.records()), &lines, &why), qPrintable(why));
        static const QRegularExpression mine(QStringLiteral("^ ?(\\d+) Segundos - Zoë$"));
        const QStringList matching = lines.filter(mine);
        QCOMPARE(matching.size(), 1);
        const int place = int(lines.indexOf(matching.first()));
        const int recorded = mine.match(matching.first()).captured(1).toInt();
        qInfo("%d picks; recorded %d s, the clock showed %d s left before the last pick, %.1f s really passed",
              ear.picks(), recorded, secondsLeft, realSeconds);
        // The record is the clock the player saw: at most one tick after the last reading,
        // and true to the seconds that passed before the last pick.
        QVERIFY(recorded == 120 - secondsLeft || recorded == 120 - secondsLeft + 1);
        const int wholeSeconds = int(realSeconds);
        QVERIFY2(recorded >= wholeSeconds - 1 && recorded <= wholeSeconds + 1,
                 qPrintable(QStringLiteral("recorded %1 s for %2 s of play").arg(recorded).arg(realSeconds)));
        // The other lines kept their order around it.
        QStringList others = lines;
        others.removeAt(place);
        QCOMPARE(others, seededRecordLines().mid(0, 9));
        QCOMPARE(place, 5);

        // Records opens its window against the main window's right edge, showing the win.
        const QPoint at = r.game.origin() + QPoint(Layout::Client.width(), 0);
        r.game.clickAt(Layout::Records);
        QImage screen;
        QTRY_VERIFY_WITH_TIMEOUT(recordsWindowAt(screen = X::grab(), at), 5000);
        const std::array<QImage, 10> after = recordRows(screen, at);
        for (int i = 0; i < place; ++i)
            QVERIFY2(after[i] == before[i], qPrintable(QStringLiteral("line %1 changed").arg(i + 1)));
        QVERIFY2(after[place] != before[place], "the new line is not shown");
        for (int i = place; i < 9; ++i)
            QVERIFY2(after[i + 1] == before[i], qPrintable(QStringLiteral("line %1 did not move down").arg(i + 1)));

        // Records again closes it; once more opens it, the same.
        r.game.clickAt(Layout::Records);
        QTRY_VERIFY_WITH_TIMEOUT(!recordsWindowAt(X::grab(), at), 5000);
        r.game.clickAt(Layout::Records);
        QTRY_VERIFY_WITH_TIMEOUT(recordsWindowAt(screen = X::grab(), at), 5000);
        QVERIFY(recordRows(screen, at) == after);
        QVERIFY(r.game.isRunning());
    }

    void winByEarWithTheKeyboardAlone()
    {
        Run r;
        QVERIFY(r.folder.isValid());
        QVERIFY(!QFileInfo::exists(r.folder.records()));
        QVERIFY2(r.game.start(), qPrintable(r.game.lastError()));
        r.game.pointAtWindow(); // no window manager: keys go where the pointer rests

        X::keys({"space"}); // Play has the focus at start
        QVERIFY(r.game.waitFor([](const QImage &c) { return barEnd(c) == 3 * 90; }, 3000));

        int focus = 1; // Play hands the focus to the first card
        bool enter = false;
        PerfectEar ear(r.ear, [&](int card) {
            QStringList keys = arrowsBetween(focus, card);
            keys << ((enter = !enter) ? "Return" : "space");
            X::keys(keys);
            focus = card;
        });
        ear.setCheck([&](const std::array<bool, 24> &found) { return showsFound(r.game, found); });
        QVERIFY2(ear.playToWin(), qPrintable(ear.lastError()));

        QImage client;
        QVERIFY2(r.game.waitFor([](const QImage &c) { return bannerShown(c) == Banner::Win; }, 5000, &client),
                 bannerName(bannerShown(client)));
        QVERIFY(barGone(client));
        // No records file before: the default table, with this win ranked into it.
        const QStringList defaults = defaultRecordLines();
        QStringList lines;
        QString why;
        QVERIFY2(recordLines(readFile(r.folder.records()), &lines, &why), qPrintable(why));
        const QStringList mine = lines.filter(QRegularExpression(QStringLiteral("^ ?\\d+ Segundos - Anonimo$")));
        QCOMPARE(mine.size(), 1);
        lines.removeOne(mine.first());
        QCOMPARE(lines, defaults.mid(0, 9));
        qInfo("%d picks by keyboard: %s", ear.picks(), qPrintable(mine.first()));
    }

    void timeUpAfterFortySeconds()
    {
        Run r;
        QVERIFY(r.folder.isValid());
        QVERIFY(writeFile(r.folder.records(), tableBytes(seededRecordLines())));
        const QDateTime written = QFileInfo(r.folder.records()).lastModified();
        QVERIFY2(r.game.start(), qPrintable(r.game.lastError()));

        r.game.clickAt(Layout::option(0));
        QElapsedTimer clock;
        r.game.clickAt(Layout::Play);
        clock.start();
        QVERIFY(r.game.waitFor([](const QImage &c) { return barEnd(c) == 3 * 40; }, 3000));
        // One card picked: the clock runs through picks too.
        r.game.clickCard(7);
        QVERIFY(r.ear.next() > 0);

        // 3 pixels a second off the bar. The game's clock is what is timed: these waits are
        // its seconds.
        QTest::qWait(5000 - int(clock.elapsed()));
        const int at5 = barEnd(r.game.shot());
        QTest::qWait(25000 - int(clock.elapsed()));
        const int at25 = barEnd(r.game.shot());
        QVERIFY2(std::abs((at5 - at25) - 60) <= 3, qPrintable(QStringLiteral("bar %1 -> %2").arg(at5).arg(at25)));

        // Still playing at 39 s. The 40th tick empties the bar; the 41st ends the game: the
        // banner shows between a screenshot begun at 40.5 s or later and 42.5 s.
        QTest::qWait(39000 - int(clock.elapsed()));
        QImage client = r.game.shot();
        QCOMPARE(bannerShown(client), Banner::None);
        QVERIFY(barEnd(client) > 0);
        qint64 lastWithout = 0, firstWith = 0;
        bool unknownBefore = false;
        while (!firstWith && clock.elapsed() < 45000) {
            const qint64 before = clock.elapsed();
            client = r.game.shot();
            const Banner banner = bannerShown(client);
            // A grab can fall between the X requests of one repaint and catch half of it;
            // only a look that stays wrong in the next grab is the game's.
            if (banner == Banner::Unknown && !unknownBefore) {
                unknownBefore = true;
                continue;
            }
            unknownBefore = false;
            QVERIFY2(banner == Banner::None || banner == Banner::TimeUp, bannerName(banner));
            if (banner == Banner::None)
                lastWithout = before;
            else
                firstWith = clock.elapsed();
        }
        qInfo("time up between %.2f s and %.2f s", double(lastWithout) / 1000.0, double(firstWith) / 1000.0);
        QVERIFY2(firstWith && firstWith <= 42500, "no time-up banner by 42.5 s");
        QVERIFY2(lastWithout >= 40500, "time up before the 41st tick");
        QVERIFY2(barGone(client), "green left on the bar's row");
        QCOMPARE(looks(client).count(u'B'), 24 - 6); // the banner hides the second row
        // No record for a lost game.
        QCOMPARE(readFile(r.folder.records()), tableBytes(seededRecordLines()));
        QCOMPARE(QFileInfo(r.folder.records()).lastModified(), written);
    }

    // The settings of a player who chose no limit: the game counts up, draws no bar, is still
    // running past the longest duration, and its win leaves the records as they were.
    void noLimitIsWonPastTheLongestClock()
    {
        QTemporaryDir config;
        QVERIFY(QDir(config.path()).mkpath(QStringLiteral("zelbo")));
        const QString settings = config.filePath(QStringLiteral("zelbo/zelbo.conf"));
        QVERIFY(writeFile(settings, "[General]\nseconds=0\n"));
        GameFolder folder;
        QVERIFY(folder.isValid());
        const QString audio = folder.file(QStringLiteral("out.raw"));
        GameProcess game{{.program = folder.program(),
                          .audioFile = audio,
                          .env = {QStringLiteral("XDG_CONFIG_HOME=") + config.path()}}};
        Ear ear{audio, soundsIn(folder.path())};
        QVERIFY(writeFile(folder.records(), tableBytes(seededRecordLines())));
        const QDateTime written = QFileInfo(folder.records()).lastModified();
        QVERIFY2(game.start(), qPrintable(game.lastError()));

        QElapsedTimer clock;
        const QImage atStart = game.shot();
        const QImage countBefore = atStart.copy(Layout::TimeLabel);
        game.clickAt(Layout::Play);
        clock.start();
        // The count shows and goes up; no bar is drawn.
        QImage counted;
        QVERIFY(game.waitFor([&](const QImage &c) { return difference(c.copy(Layout::TimeLabel), countBefore) > 1; },
                             3000, &counted));
        QVERIFY(game.waitFor(
            [&](const QImage &c) { return difference(c.copy(Layout::TimeLabel), counted.copy(Layout::TimeLabel)) > 1; },
            3000));
        QCOMPARE(barEnd(game.shot()), 0);

        PerfectEar player(ear, [&](int card) { game.clickCard(card); });
        player.setCheck([&](const std::array<bool, 24> &found) { return showsFound(game, found); });
        // The last pair waits out the longest clock: a 120-second game would be over at 121 s.
        // The sanitizers' build looks at this game's memory, which a tick shows as well in a
        // few seconds as in two minutes; the wait is the other builds'.
#ifdef __SANITIZE_ADDRESS__
        constexpr qint64 LastPickAfterMs = 0;
#else
        constexpr qint64 LastPickAfterMs = 125000;
#endif
        QString lateLook;
        player.setBeforeLastPick([&] {
            while (lateLook.isEmpty() && clock.elapsed() < LastPickAfterMs) {
                // A look every five seconds while the longest clock runs out.
                QTest::qWait(5000);
                const QImage client = game.shot();
                if (barEnd(client) != 0 || bannerShown(client) != Banner::None)
                    lateLook = QStringLiteral("at %1 s: bar to %2, banner %3")
                                   .arg(clock.elapsed() / 1000)
                                   .arg(barEnd(client))
                                   .arg(bannerName(bannerShown(client)));
            }
        });
        QVERIFY2(player.playToWin(), qPrintable(player.lastError()));
        QVERIFY2(lateLook.isEmpty(), qPrintable(lateLook));
        QVERIFY(clock.elapsed() >= LastPickAfterMs);
        QImage client;
        QVERIFY2(game.waitFor([](const QImage &c) { return bannerShown(c) == Banner::Win; }, 5000, &client),
                 bannerName(bannerShown(client)));
        qInfo("won with no clock after %.1f s and %d picks", double(clock.elapsed()) / 1000.0, player.picks());
        QVERIFY(barGone(client));
        // The time played and the picks, written below the banner.
        const int lightAtStart = lightPixels(atStart, Layout::EndSummary);
        const int lightAtEnd = lightPixels(client, Layout::EndSummary);
        qInfo("light pixels below the banner: %d at start, %d at the end", lightAtStart, lightAtEnd);
        QVERIFY(lightAtEnd > lightAtStart + 100);
        QCOMPARE(readFile(folder.records()), tableBytes(seededRecordLines()));
        QCOMPARE(QFileInfo(folder.records()).lastModified(), written);
        QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("soni*")}), QStringList{QStringLiteral("soni.dat")});
        QVERIFY(readFile(settings).contains("seconds=0"));
    }

    void endGivesUpTheGame()
    {
        Run r;
        QVERIFY(r.folder.isValid());
        QVERIFY(writeFile(r.folder.records(), tableBytes(seededRecordLines())));
        QVERIFY2(r.game.start(), qPrintable(r.game.lastError()));
        r.game.clickAt(Layout::Play);
        QVERIFY(r.game.waitFor([](const QImage &c) { return barEnd(c) == 3 * 90; }, 3000));

        // The name box takes no typing during a game.
        const QImage boxBefore = r.game.shot().copy(Layout::NameBox);
        r.game.clickAt(Layout::NameBox);
        X::type(QStringLiteral("QQ"));
        r.game.clickCard(10);
        QVERIFY(r.ear.next() > 0);
        QVERIFY(showsFound(r.game, {}, 10));
        QCOMPARE(r.game.shot().copy(Layout::NameBox), boxBefore);

        r.game.clickAt(Layout::End);
        QImage client;
        QVERIFY2(r.game.waitFor([](const QImage &c) { return bannerShown(c) == Banner::TimeUp; }, 3000, &client),
                 bannerName(bannerShown(client)));
        QVERIFY(barGone(client));
        QCOMPARE(cardLook(client, 1), Look::Back);
        QCOMPARE(looks(client).count(u'B'), 24 - 6);

        // Now the name box takes typing again.
        const QImage boxAfterEnd = client.copy(Layout::NameBox);
        r.game.clickAt(Layout::NameBox);
        X::type(QStringLiteral("Q"));
        QVERIFY(r.game.waitFor([&](const QImage &c) { return difference(c.copy(Layout::NameBox), boxAfterEnd) > 1; },
                               3000));
        QCOMPARE(readFile(r.folder.records()), tableBytes(seededRecordLines()));

        // And Play starts the next game.
        r.game.clickAt(Layout::Play);
        QVERIFY(r.game.waitFor([](const QImage &c) { return barEnd(c) == 3 * 90 && bannerShown(c) == Banner::None; },
                               3000));
    }
};

QTEST_MAIN(TestE2EPlay)
#include "tst_e2e_play.moc"
