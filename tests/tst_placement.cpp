// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// Where a card's sound is heard: the place of each column of each board, the pan law's gains
// there, and the built sound sets placed in every column as loud as centred, never past the
// true-peak ceiling and never clipped.
#include "core/placement.h"
#include "core/soundfiles.h"
#include "sound/alert.h"
#include "sound/deviceformat.h"
#include "sound/loudness.h"
#include "sound/panlaw.h"
#include "sound/sdllibrary.h"
#include "sound/soundbank.h"
#include "support/gamefixture.h"

#include <QDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace {

using DeviceFormat::Samples;

double toDb(double gain)
{
    return 20.0 * std::log10(gain);
}

// Every place a card can have on some board, the centre among them.
std::set<double> everyPlace()
{
    std::set<double> places{SoundPlace::Centre};
    for (const Board &board : Boards::All)
        for (int card = 1; card <= board.cards(); ++card)
            places.insert(SoundPlace::ofCard(board, card));
    return places;
}

// The samples a gain would give before they are rounded: beyond 16 bits is a clip.
double largestScaled(const Samples &sound, PanLaw::Gains gains)
{
    double largest = 0.0;
    for (std::size_t i = 0; i + 1 < sound.size(); i += 2)
        largest = std::max({largest, std::abs(sound[i] * gains.left), std::abs(sound[i + 1] * gains.right)});
    return largest;
}

} // namespace

class TestPlacement : public QObject
{
    Q_OBJECT

private slots:
    // The far columns stand well apart without leaving an ear silent; the same column has
    // the same place on every row, and a board's columns spread from end to end whatever
    // their number.
    void gainsOfEveryColumn_data()
    {
        QTest::addColumn<int>("pairs");
        QTest::addColumn<int>("column"); // 1..columns
        QTest::addColumn<double>("leftDb");
        QTest::addColumn<double>("rightDb");

        // Constant power, a half of a hard pan at the ends.
        const std::map<int, std::vector<std::pair<double, double>>> expected{
            {3, {{2.32, -5.33}, {0.0, 0.0}, {-5.33, 2.32}}},
            {4, {{2.32, -5.33}, {1.00, -1.30}, {-1.30, 1.00}, {-5.33, 2.32}}},
            {5, {{2.32, -5.33}, {1.41, -2.09}, {0.0, 0.0}, {-2.09, 1.41}, {-5.33, 2.32}}},
            {6, {{2.32, -5.33}, {1.63, -2.63}, {0.63, -0.74}, {-0.74, 0.63}, {-2.63, 1.63}, {-5.33, 2.32}}},
        };
        for (const Board &board : Boards::All)
            for (int column = 1; column <= board.columns; ++column) {
                const auto [left, right] = expected.at(board.columns)[std::size_t(column - 1)];
                QTest::addRow("%d x %d, column %d", board.columns, board.rows, column)
                    << board.pairs << column << left << right;
            }
    }

    void gainsOfEveryColumn()
    {
        QFETCH(int, pairs);
        QFETCH(int, column);
        QFETCH(double, leftDb);
        QFETCH(double, rightDb);
        const Board board = *Boards::find(pairs);
        const double place = SoundPlace::ofCard(board, column);
        for (int row = 1; row < board.rows; ++row)
            QCOMPARE(SoundPlace::ofCard(board, row * board.columns + column), place);

        // A sound with all the room it needs.
        const PanLaw::Gains gains = PanLaw::gainsFor(place, -20.0);
        QVERIFY2(std::abs(toDb(gains.left) - leftDb) < 0.01, qPrintable(QString::number(toDb(gains.left))));
        QVERIFY2(std::abs(toDb(gains.right) - rightDb) < 0.01, qPrintable(QString::number(toDb(gains.right))));
        // As loud as centred, where BS.1770 adds the channels' power.
        QVERIFY(std::abs(gains.left * gains.left + gains.right * gains.right - 2.0) < 1e-9);
        // The centre is exactly the centred sound, so it plays bit for bit.
        QCOMPARE(gains.isUnity(), leftDb == 0.0);
    }

    // The game hands each pick its card's place, or the centre when the player chose so;
    // the choice may change between two picks.
    void theGamePlacesEachPick_data()
    {
        QTest::addColumn<int>("pairs");
        QTest::addColumn<QList<int>>("cards");
        QTest::addColumn<QList<double>>("places");

        QTest::newRow("6 x 4: a row, then the last row's ends")
            << 12 << QList<int>{1, 2, 3, 4, 5, 6, 19, 24} << QList<double>{-1.0, -0.6, -0.2, 0.2, 0.6, 1.0, -1.0, 1.0};
        QTest::newRow("3 x 2: as wide") << 3 << QList<int>{1, 2, 3, 4, 5, 6}
                                        << QList<double>{-1.0, 0.0, 1.0, -1.0, 0.0, 1.0};
        QTest::newRow("5 x 4") << 10 << QList<int>{2, 8, 14, 20} << QList<double>{-0.5, 0.0, 0.5, 1.0};
    }

    void theGamePlacesEachPick()
    {
        QFETCH(int, pairs);
        QFETCH(QList<int>, cards);
        QFETCH(QList<double>, places);
        GameFixture<> f;
        QCOMPARE(f.game.placement(), Placement::Columns); // the default
        f.game.setPairs(pairs);
        f.game.startGame();
        for (const int card : cards)
            f.game.pickCard(card);
        QCOMPARE(f.sound.places.size(), places.size());
        for (qsizetype i = 0; i < places.size(); ++i)
            QVERIFY2(std::abs(f.sound.places[i] - places[i]) < 1e-12,
                     qPrintable(QStringLiteral("card %1 at %2").arg(cards[i]).arg(f.sound.places[i])));

        f.sound.places.clear();
        f.game.setPlacement(Placement::Centre);
        for (const int card : cards)
            f.game.pickCard(card);
        QCOMPARE(f.sound.places, QList<double>(places.size(), SoundPlace::Centre));
    }

    // A sound with little room under the ceiling is raised only to it, and its row is heard
    // nearer the centre rather than quieter or clipped.
    void theNearChannelStopsAtTheCeiling_data()
    {
        QTest::addColumn<double>("place");
        QTest::addColumn<double>("truePeakDb"); // of the sound centred
        QTest::addColumn<double>("nearDb");     // expected, within 0.02 dB

        QTest::newRow("room to spare") << -1.0 << -12.0 << 2.32;
        QTest::newRow("just room") << 1.0 << -3.4 << 2.32;
        QTest::newRow("1 dB of room") << -1.0 << -2.0 << 0.99;
        QTest::newRow("1 dB of room, an inner column: the row narrows") << 0.6 << -2.0 << 0.62;
        QTest::newRow("1 dB of room, a column near the middle") << -0.2 << -2.0 << 0.22;
        QTest::newRow("raised to the ceiling already: centred") << -1.0 << -1.0 << 0.0;
        QTest::newRow("just past the ceiling: centred, under it") << -0.6 << -0.95 << -0.06;
        QTest::newRow("well past, as its file was: centred, hardly lowered") << 1.0 << -0.3 << -0.2;
        QTest::newRow("silence") << -1.0 << -std::numeric_limits<double>::infinity() << 2.32;
    }

    void theNearChannelStopsAtTheCeiling()
    {
        QFETCH(double, place);
        QFETCH(double, truePeakDb);
        QFETCH(double, nearDb);
        const PanLaw::Gains gains = PanLaw::gainsFor(place, truePeakDb);
        const double nearGain = place < 0 ? gains.left : gains.right;
        const double farGain = place < 0 ? gains.right : gains.left;
        QVERIFY2(std::abs(toDb(nearGain) - nearDb) < 0.02, qPrintable(QString::number(toDb(nearGain))));
        QVERIFY(farGain <= nearGain);
        if (truePeakDb < Loudness::MaxTruePeakDb - PanLaw::PeakMarginDb) // as loud as centred
            QVERIFY(std::abs(nearGain * nearGain + farGain * farGain - 2.0) < 1e-9);
        else // centred, both channels alike
            QCOMPARE(farGain, nearGain);
        if (nearGain > 1.0)
            QVERIFY(truePeakDb + toDb(nearGain) <= Loudness::MaxTruePeakDb);
    }

    // The sets the game ships, prepared as the game prepares them and copied as the device
    // copies them, in every place a card can have.
    void builtSetsPlacedAreAsLoudAsCentred_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("number");
        const QString dir = qEnvironmentVariable("ZELBO_SOUND_DIR");
        for (const auto &[set, folder] :
             {std::pair{"Classic", dir}, std::pair{"Notes", QDir(dir).filePath(NotesFolder)},
              std::pair{"Instruments", QDir(dir).filePath(InstrumentsFolder)}})
            for (int number = 1; number <= Cards::Pairs; ++number)
                QTest::addRow("%s %02d", set, number) << folder << number;
    }

    void builtSetsPlacedAreAsLoudAsCentred()
    {
        QFETCH(QString, folder);
        QFETCH(int, number);
        QVERIFY2(!qEnvironmentVariableIsEmpty("ZELBO_SOUND_DIR"), "ZELBO_SOUND_DIR is not set");
        QVERIFY(QFile::exists(QDir(folder).filePath(QString::fromStdString(soundFileName(number)))));
        const Sdl *sdl = Sdl::get();
        QVERIFY2(sdl, "SDL could not be loaded");
        SoundBank bank({folder.toStdString()});
        bank.start(*sdl);
        const SoundBank::Prepared prepared = bank.soundFor(number);
        const Samples &centred = *prepared.sound;
        QVERIFY2(centred != alertSound(), "the file gave no sound");
        const Loudness::Level centredLevel = Loudness::measure(centred, DeviceFormat::Channels, DeviceFormat::Rate);
        QVERIFY(!centredLevel.isSilent());
        QVERIFY(std::abs(prepared.truePeakDb - centredLevel.truePeakDb) < 0.01);

        double worstLu = 0.0;
        double highestPeakDb = -100.0;
        double endSpreadDb = 0.0;
        double endPeakDb = 0.0;
        double leftOfPrevious = std::numeric_limits<double>::infinity();
        Samples placed(centred.size());
        for (const double place : everyPlace()) { // from the left
            const PanLaw::Gains gains = PanLaw::gainsFor(place, prepared.truePeakDb);
            // Every column keeps a place of its own, in order.
            QVERIFY2(toDb(gains.left / gains.right) < leftOfPrevious, qPrintable(QStringLiteral("at %1").arg(place)));
            leftOfPrevious = toDb(gains.left / gains.right);
            PanLaw::copyPlaced(centred.data(), placed.data(), centred.size(), gains);
            const Loudness::Level level = Loudness::measure(placed, DeviceFormat::Channels, DeviceFormat::Rate);
            QVERIFY2(
                std::abs(level.lufs - centredLevel.lufs) <= 0.5,
                qPrintable(
                    QStringLiteral("at %1: %2 LUFS, centred %3").arg(place).arg(level.lufs).arg(centredLevel.lufs)));
            QVERIFY2(level.truePeakDb <= Loudness::MaxTruePeakDb,
                     qPrintable(QStringLiteral("at %1: %2 dBTP").arg(place).arg(level.truePeakDb)));
            QVERIFY2(largestScaled(centred, gains) <= 32767.0, qPrintable(QStringLiteral("clips at %1").arg(place)));
            worstLu = std::max(worstLu, std::abs(level.lufs - centredLevel.lufs));
            highestPeakDb = std::max(highestPeakDb, level.truePeakDb);
            if (place == -1.0) {
                endSpreadDb = toDb(gains.left / gains.right);
                endPeakDb = level.truePeakDb;
            }
        }
        // The end columns stand as far apart as the law says, or as far as the sound's peaks
        // leave room for: never narrower than they need be.
        constexpr double FullSpreadDb = 7.66;
        QVERIFY2(endSpreadDb > FullSpreadDb - 0.01 || endPeakDb > Loudness::MaxTruePeakDb - 0.05,
                 qPrintable(QStringLiteral("the end columns %1 dB apart at %2 dBTP").arg(endSpreadDb).arg(endPeakDb)));
        qInfo("centred %.2f LUFS %.2f dBTP; placed: worst %.3f LU off, highest %.2f dBTP, left end %.2f dB left over "
              "right at %.2f dBTP",
              centredLevel.lufs, centredLevel.truePeakDb, worstLu, highestPeakDb, endSpreadDb, endPeakDb);
    }
};

QTEST_GUILESS_MAIN(TestPlacement)
#include "tst_placement.moc"
