// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// Sound sets on the real program: a game won by ear with the Notes set, the Instruments set
// and a player's own folder, each named in the settings file. The ear knows only the chosen
// set's sounds, so any other sound (the Classic set's, the alert) stops the game.
#include "e2e.h"

#include "core/soundfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <map>

using namespace e2e;

class TestE2eSoundSets : public QObject
{
    Q_OBJECT

private slots:
    void winByEarWithTheChosenSet_data()
    {
        QTest::addColumn<QString>("setting");   // "": a player's folder
        QTest::addColumn<QString>("setFolder"); // below the game's own
        QTest::addColumn<int>("pairs");
        QTest::newRow("Notes") << "notes" << QString::fromLatin1(NotesFolder) << Cards::Pairs;
        // Each instrument plays for over a second: half the board keeps the game short.
        QTest::newRow("Instruments") << "instruments" << QString::fromLatin1(InstrumentsFolder) << 6;
        QTest::newRow("a player's folder") << QString() << QString() << Cards::Pairs;
    }

    void winByEarWithTheChosenSet()
    {
        QFETCH(QString, setting);
        QFETCH(QString, setFolder);
        QFETCH(int, pairs);
        const Board board = *Boards::find(pairs);
        QTemporaryDir config, own;
        QVERIFY(config.isValid() && own.isValid());
        GameFolder folder;
        QVERIFY(folder.isValid());
        QString soundsFolder = folder.file(setFolder);
        if (setting.isEmpty()) {
            QVERIFY(writeShortSounds(own.path()));
            soundsFolder = own.path();
            setting = own.path();
        }
        QVERIFY(QDir().mkpath(config.filePath(QStringLiteral("zelbo"))));
        QVERIFY(writeFile(
            config.filePath(QStringLiteral("zelbo/zelbo.conf")),
            QStringLiteral("[General]\nseconds=120\npairs=%1\nsounds=%2\n").arg(pairs).arg(setting).toUtf8()));

        const QString audio = folder.file(QStringLiteral("out.raw"));
        GameProcess game(
            {.program = folder.program(), .audioFile = audio, .env = {"XDG_CONFIG_HOME=" + config.path()}});
        Ear ear(audio, soundsIn(soundsFolder));
        QVERIFY2(game.start(), qPrintable(game.lastError()));
        game.clickAt(Layout::Play);
        QVERIFY(game.waitFor([](const QImage &c) { return barEnd(c) == 3 * 120; }, 3000));

        PerfectEar player(
            ear, [&](int card) { game.clickCard(card, board); }, board);
        QVERIFY2(player.playToWin(), qPrintable(player.lastError()));
        QImage client;
        QVERIFY2(game.waitFor([&](const QImage &c) { return bannerShown(c, board) == Banner::Win; }, 5000, &client),
                 bannerName(bannerShown(client, board)));

        // As many of the set's sounds heard as the board has pairs, each on two cards.
        std::map<int, int> cardsOf;
        for (int n = 1; n <= board.cards(); ++n)
            ++cardsOf[player.heard()[std::size_t(n - 1)]];
        QCOMPARE(int(cardsOf.size()), board.pairs);
        for (const auto &[sound, cards] : cardsOf)
            QVERIFY2(sound >= 1 && sound <= Cards::Pairs && cards == 2,
                     qPrintable(QStringLiteral("sound %1 on %2 cards").arg(sound).arg(cards)));
        qInfo("won in %d picks", player.picks());
    }
};

QTEST_MAIN(TestE2eSoundSets)
#include "tst_e2e_soundsets.moc"
