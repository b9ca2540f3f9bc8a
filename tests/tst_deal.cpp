// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "fakes.h"

#include <QTest>

#include <random>

using Deal = std::array<int, 24>;
Q_DECLARE_METATYPE(Deal)

class TestDeal : public QObject
{
    Q_OBJECT

private slots:
    void fixedDrawsGiveTheHandWorkedDeal_data()
    {
        QTest::addColumn<std::vector<double>>("draws");
        QTest::addColumn<Deal>("expected");
        QTest::newRow("all draws 0 take the first value left")
            << std::vector<double>(24, 0.0)
            << Deal{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
        QTest::newRow("draws just below 1 take the last value left")
            << std::vector<double>(24, 0.999999)
            << Deal{24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
        QTest::newRow("all draws 0.5 zigzag from the middle")
            << std::vector<double>(24, 0.5)
            << Deal{13, 12, 14, 11, 15, 10, 16, 9, 17, 8, 18, 7, 19, 6, 20, 5, 21, 4, 22, 3, 23, 2, 24, 1};
        // floor(0.99 * 24) + 1 = 24, then floor(0.5 * 23) + 1 = 12 of 1..23,
        // floor(0.1 * 22) + 1 = 3 of 1..11,13..23; the rest take the first left.
        QTest::newRow("mixed draws")
            << std::vector<double>{0.99, 0.5, 0.1}
            << Deal{24, 12, 3, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
    }

    void fixedDrawsGiveTheHandWorkedDeal()
    {
        QFETCH(std::vector<double>, draws);
        QFETCH(Deal, expected);
        QCOMPARE(dealCards(fixedDraws(draws)), expected);
    }

    void everyDealHoldsEachValueOnceAndTakes24Draws()
    {
        std::mt19937 engine(12345);
        for (int round = 0; round < 500; ++round) {
            int draws = 0;
            const Deal deal = dealCards([&] {
                ++draws;
                return std::generate_canonical<double, 32>(engine);
            });
            QCOMPARE(draws, 24);
            Deal sorted = deal;
            std::sort(sorted.begin(), sorted.end());
            for (int v = 1; v <= 24; ++v)
                QCOMPARE(sorted[v - 1], v);
        }
    }

    void aDrawOfOneOrMoreStaysInTheList()
    {
        // A source that breaks its [0, 1) promise must still give a whole deal.
        Deal sorted = dealCards([] { return 1.0; });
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
