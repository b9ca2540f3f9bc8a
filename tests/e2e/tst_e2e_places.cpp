// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// The program as installed, and at twice the scale.
#include "e2e.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

using namespace e2e;

// Drives the real program from outside and judges it by screenshots, captured sound and the files
// it leaves. One test installs the build under an empty prefix, wins a game there by ear and
// checks where the record landed; the other runs a copy at scale 2 and compares its pixels with
// reference drawings. Each test makes its own folders and process, so neither needs the other to
// have run.
class TestE2EPlaces : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { NEEDS_PARTS(Part::Display); }

    void installedCopyPlaysAndKeepsRecordsInTheDataFolder()
    {
        // Declared before the game, so the folders outlive the process object that uses them.
        QTemporaryDir prefix, data, scratch;
        QVERIFY(prefix.isValid() && data.isValid() && scratch.isValid());
        QString error;
        QVERIFY2(run(QStringLiteral(ZELBO_CMAKE), {"--install", ZELBO_BUILD_DIR, "--prefix", prefix.path()}, nullptr,
                     &error, 120000),
                 qPrintable(error));
        const QString program = prefix.filePath(QStringLiteral("bin/zelbo"));
        const QString sounds = prefix.filePath(QStringLiteral("share/zelbo"));
        QVERIFY(QFileInfo(program).isExecutable());
        QVERIFY(QFileInfo::exists(sounds + "/12.dat"));
        // Taken before the first start, because the last check compares the prefix with this list
        // after a whole game.
        const QStringList installed = snapshot(prefix.path());

        const QString audio = scratch.filePath(QStringLiteral("out.raw"));
        GameProcess game({.program = program, .audioFile = audio, .env = {"XDG_DATA_HOME=" + data.path()}});
        QVERIFY2(game.start(), qPrintable(game.lastError()));
        game.clickAt(Layout::option(3));
        game.clickAt(Layout::Play);
        // The bar is 3 pixels per second, so 120 seconds end at 360. Waiting for it also keeps the
        // first pick from coming before the game has begun.
        QVERIFY(game.waitFor([](const QImage &c) { return barEnd(c) == 3 * 120; }, 3000));

        Ear ear(audio, soundsIn(sounds));
        PerfectEar player(ear, [&](int card) { game.clickCard(card); });
        QVERIFY2(player.playToWin(), qPrintable(player.lastError()));
        QImage client;
        QVERIFY2(game.waitFor([](const QImage &c) { return bannerShown(c) == Banner::Win; }, 5000, &client),
                 bannerName(bannerShown(client)));
        // All twelve installed sounds were heard, each from two cards.
        for (int key = 1; key <= 12; ++key)
            QVERIFY2(std::count(player.log().begin(), player.log().end(), key) >= 2, qPrintable(QString::number(key)));

        const QString records = data.filePath(QStringLiteral("zelbo/soni.dat"));
        QStringList lines;
        QVERIFY2(recordLines(readFile(records), &lines, &error), qPrintable(error));
        // The name box was left alone, so the win stands under Anonimo, exactly once. The optional
        // space admits a padded shorter number.
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^ ?\\d+ Segundos - Anonimo$"))).size(), 1);
        QCOMPARE(snapshot(prefix.path()), installed);
    }

    void twiceTheScale()
    {
        GameFolder folder;
        QVERIFY(folder.isValid());
        GameProcess game(
            {.program = folder.program(), .audioFile = folder.file(QStringLiteral("out.raw")), .scale = 2});
        QVERIFY2(game.start(), qPrintable(game.lastError()));
        QCOMPARE(X::geometry(game.window()).size(), Layout::Client * 2);
        QCOMPARE(game.origin(), Layout::ScreenPlace * 2);

        // Cards drawn from their pictures at the doubled size, not enlarged afterwards.
        const QImage client = game.shot();
        const QImage sharp = picture(QStringLiteral("cardback.svg"), {50, 66}, 2);
        const QImage small = picture(QStringLiteral("cardback.svg"), {50, 66}, 1);
        // The two usual ways to enlarge a finished bitmap, hard-edged and smoothed, serve as
        // counterexamples.
        const QImage blocky = small.scaled(small.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        const QImage blurry = small.scaled(small.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Each starts at the end of its range that the first card will replace.
        double worstSharp = 0, bestEnlarged = 255;
        for (int n = 1; n <= 24; ++n) {
            const QRect rect = Layout::card(n);
            // Layout is in unscaled units, so corner and size are both doubled.
            const QImage shown = client.copy(QRect(rect.topLeft() * 2, rect.size() * 2));
            const double d = difference(shown, sharp);
            // The nearer of the two enlargements counts, which makes the comparison below the
            // stricter one.
            const double worse = std::min(difference(shown, blocky), difference(shown, blurry));
            worstSharp = std::max(worstSharp, d);
            bestEnlarged = std::min(bestEnlarged, worse);
            // Both limits must hold: with d at 0.4, the enlargements must differ by more than 1.2.
            QVERIFY2(
                d < 0.5 && d * 3 < worse,
                qPrintable(
                    QStringLiteral("card %1: %2 from a 2x drawing, %3 from an enlarged one").arg(n).arg(d).arg(worse)));
        }
        qInfo("cards differ by at most %.2f from a 2x drawing, by at least %.2f from an enlarged 1x one", worstSharp,
              bestEnlarged);

        // The bar, doubled: rows 760..789, from x = 0 to 2 * 270.
        game.clickAt(Layout::Play);
        QImage shown;
        QVERIFY(game.waitFor([](const QImage &c) { return barEnd(c, 775) > 0; }, 3000, &shown));
        for (int y : {760, 775, 789})
            QCOMPARE(barEnd(shown, y), 2 * 270);
        // The rows just outside must hold no bar colour, which pins the height to 30.
        for (int y : {759, 790})
            QCOMPARE(countColour(shown, y, 0, shown.width(), Colours::Bar), 0);
    }
};

QTEST_MAIN(TestE2EPlaces)
#include "tst_e2e_places.moc"
