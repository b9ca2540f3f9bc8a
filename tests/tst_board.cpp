// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "core/board.h"

#include <QTest>

// Where the arrow keys take the focus on each board's grid.
class TestBoard : public QObject
{
    Q_OBJECT

private slots:
    // Cards are numbered from 1, row by row. The 12 pairs lie in four rows of six, so card 8 is
    // the second in row two, and one row down is 8 + 6 = 14.
    void aStepWrapsWithinTheBoardsGrid_data()
    {
        QTest::addColumn<int>("pairs");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("columnSteps");
        QTest::addColumn<int>("rowSteps");
        QTest::addColumn<int>("to");
        QTest::newRow("12 pairs: right along a row") << 12 << 8 << 1 << 0 << 9;
        QTest::newRow("12 pairs: right wraps to the row's start") << 12 << 12 << 1 << 0 << 7;
        QTest::newRow("12 pairs: left wraps to the row's end") << 12 << 1 << -1 << 0 << 6;
        QTest::newRow("12 pairs: down a column") << 12 << 8 << 0 << 1 << 14;
        QTest::newRow("12 pairs: down wraps to the top") << 12 << 20 << 0 << 1 << 2;
        // Card 3 is in the third column, and the fourth row starts at 19, so going up from the
        // first row ends at 21.
        QTest::newRow("12 pairs: up wraps to the bottom") << 12 << 3 << 0 << -1 << 21;
        QTest::newRow("12 pairs: the last card right wraps to its row's start") << 12 << 24 << 1 << 0 << 19;
        QTest::newRow("3 pairs: right wraps in a row of three") << 3 << 3 << 1 << 0 << 1;
        QTest::newRow("3 pairs: up wraps to the second row") << 3 << 2 << 0 << -1 << 5;
        QTest::newRow("3 pairs: down wraps to the first row") << 3 << 6 << 0 << 1 << 3;
        // Six pairs make three rows of four: card 5 starts the second row, whose end is 8.
        QTest::newRow("6 pairs: left wraps in a row of four") << 6 << 5 << -1 << 0 << 8;
        QTest::newRow("6 pairs: down wraps from the third row") << 6 << 10 << 0 << 1 << 2;
        QTest::newRow("10 pairs: right along a row of five") << 10 << 9 << 1 << 0 << 10;
        // Ten pairs make four rows of five, so card 5 wraps up to card 20.
        QTest::newRow("10 pairs: up from the first row lands in the fourth") << 10 << 5 << 0 << -1 << 20;
    }

    void aStepWrapsWithinTheBoardsGrid()
    {
        QFETCH(int, pairs);
        QFETCH(int, from);
        QFETCH(int, columnSteps);
        QFETCH(int, rowSteps);
        QFETCH(int, to);
        // The check must come before the step, since the board is used through this pointer.
        const Board *board = Boards::find(pairs);
        QVERIFY(board);
        QCOMPARE(board->cardAfterStep(from, columnSteps, rowSteps), to);
    }

    // Every step from every card lands on a card of the same board.
    void aStepNeverLeavesTheBoard()
    {
        for (const Board &board : Boards::All)
            for (int card = 1; card <= board.cards(); ++card)
                for (const auto &[columns, rows] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int next = board.cardAfterStep(card, columns, rows);
                    QVERIFY2(next >= 1 && next <= board.cards(),
                             qPrintable(
                                 QStringLiteral("%1 pairs: card %2 steps to %3").arg(board.pairs).arg(card).arg(next)));
                    // Stepping back also proves that no two cards share a target: if they did, one
                    // of them could not be reached again.
                    QCOMPARE(board.cardAfterStep(next, -columns, -rows), card); // and the opposite key comes back
                }
    }
};

// The board needs no application object or event loop, so none is made.
QTEST_APPLESS_MAIN(TestBoard)
#include "tst_board.moc"
