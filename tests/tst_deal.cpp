// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "support/fakes.h"

#include <QSet>
#include <QTest>

#include <random>

#include "core/board.h"

using Deal = std::vector<int>;

class TestDeal : public QObject
{
    Q_OBJECT

private slots:
    void fixedDrawsGiveTheHandWorkedDeal_data()
    {
        QTest::addColumn<int>("pairs");
        QTest::addColumn<std::vector<double>>("draws");
        QTest::addColumn<Deal>("expected");
        QTest::newRow("all draws 0 take the first value left")
            << 12 << std::vector<double>(24, 0.0)
            << Deal{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
        QTest::newRow("draws just below 1 take the last value left")
            << 12 << std::vector<double>(24, 0.999999)
            << Deal{24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
        QTest::newRow("all draws 0.5 zigzag from the middle")
            << 12 << std::vector<double>(24, 0.5)
            << Deal{13, 12, 14, 11, 15, 10, 16, 9, 17, 8, 18, 7, 19, 6, 20, 5, 21, 4, 22, 3, 23, 2, 24, 1};
        // floor(0.99 * 24) + 1 = 24, then floor(0.5 * 23) + 1 = 12 of 1..23,
        // floor(0.1 * 22) + 1 = 3 of 1..11,13..23; the rest take the first left.
        QTest::newRow("mixed draws") << 12 << std::vector<double>{0.99, 0.5, 0.1}
                                     << Deal{24, 12, 3,  1,  2,  4,  5,  6,  7,  8,  9,  10,
                                             11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
        // A smaller board first draws its sounds from 1..12, then deals their values.
        QTest::newRow("3 pairs, all draws 0: sounds 1, 2, 3")
            << 3 << std::vector<double>(9, 0.0) << Deal{1, 2, 3, 13, 14, 15};
        QTest::newRow("3 pairs, draws below 1: sounds 12, 11, 10, dealt from the top")
            << 3 << std::vector<double>(9, 0.999999) << Deal{24, 23, 22, 12, 11, 10};
        // Sounds: floor(0.5 * 12) + 1 = 7, then floor(0.0 * 11) + 1 = 1, floor(0.99 * 10) + 1 = 10
        // of what is left: 12. Values 1, 7, 12, 13, 19, 24, dealt by 0.5, 0.99, then zeros.
        QTest::newRow("3 pairs, mixed draws")
            << 3 << std::vector<double>{0.5, 0.0, 0.99, 0.5, 0.99} << Deal{13, 24, 1, 7, 12, 19};
    }

    void fixedDrawsGiveTheHandWorkedDeal()
    {
        QFETCH(int, pairs);
        QFETCH(std::vector<double>, draws);
        QFETCH(Deal, expected);
        QCOMPARE(dealCards(fixedDraws(draws), pairs), expected);
    }

    void everyDealHoldsWholePairsOnce_data()
    {
        QTest::addColumn<int>("pairs");
        QTest::addColumn<int>("draws");
        for (const Board &board : Boards::All) {
            // The whole deck deals exactly as it always has: one draw per card. A smaller
            // board draws its sounds too.
            const int draws = board.cards() + (board == Boards::Full ? 0 : board.pairs);
            QTest::addRow("%d pairs", board.pairs) << board.pairs << draws;
        }
    }

    void everyDealHoldsWholePairsOnce()
    {
        QFETCH(int, pairs);
        QFETCH(int, draws);
        std::mt19937 engine(12345);
        QSet<int> soundsSeen;
        for (int round = 0; round < 300; ++round) {
            int drawn = 0;
            const Deal deal = dealCards(
                [&] {
                    ++drawn;
                    return std::generate_canonical<double, 32>(engine);
                },
                pairs);
            QCOMPARE(drawn, draws);
            QCOMPARE(int(deal.size()), 2 * pairs);
            QCOMPARE(QSet<int>(deal.begin(), deal.end()).size(), 2 * pairs);
            for (int value : deal) {
                QVERIFY(value >= 1 && value <= Cards::Count);
                QVERIFY(std::ranges::count_if(deal, [&](int v) { return Cards::isPair(v, value); }) == 1);
                soundsSeen.insert(Cards::soundNumber(value));
            }
        }
        // Chosen afresh each game: over many games every sound comes up.
        QCOMPARE(soundsSeen.size(), Cards::Pairs);
    }

    void aDrawOfOneOrMoreStaysInTheList()
    {
        // A source that breaks its [0, 1) promise must still give a whole deal.
        Deal sorted = dealCards([] { return 1.0; });
        QCOMPARE(sorted.size(), std::size_t(24));
        std::sort(sorted.begin(), sorted.end());
        for (int v = 1; v <= 24; ++v)
            QCOMPARE(sorted[v - 1], v);
    }

    void theTimeOfDaySourceStaysInRange()
    {
        const Uniform uniform = timeOfDayUniform();
        for (int i = 0; i < 10000; ++i) {
            const double r = uniform();
            QVERIFY(r >= 0.0 && r < 1.0);
        }
    }
};

QTEST_APPLESS_MAIN(TestDeal)
#include "tst_deal.moc"
