// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "support/fakes.h"
#include "support/windowfixture.h"

#include "ui/mainwindow.h"
#include "core/recordsfile.h"
#include "ui/recordswindow.h"

#include <QFileInfo>
#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <array>

#include <sys/stat.h>

namespace {

// Checks the records window as a player meets it: through clicks on the main window's button,
// games won in the fixture, and the records file on disk. Each test builds its own Fixture, then
// compares the ten line labels with a table it wrote or read back. Together the tests fix when the
// labels change: the first click fills them from the file, a win or a reset leaves them alone, and
// only closing the window makes a later click read the file again. Widgets are looked up by object
// name, so renaming one breaks the lookups here.
QString lineLabel(int place)
{
    return QStringLiteral("recordLine%1").arg(place);
}

struct Fixture : WindowFixture<>
{
    Fixture()
    {
        window.show();
        // Clicks and frame positions need a window that is really on screen. A failed QVERIFY
        // would only leave this constructor and let the test run on, so qFatal stops the program
        // instead.
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("main window not shown");
    }
    void clickRecords() { QTest::mouseClick(window.findChild<QPushButton *>("recordsButton"), Qt::LeftButton); }
    // Needs an earlier clickRecords(), since the records window does not exist before it. Places
    // count from 1 but the list from 0, so place 1 is at index 0, matching linesOf().
    QStringList shownLines() const
    {
        QStringList lines;
        for (int place = 1; place <= 10; ++place)
            lines << window.recordsWindow()->findChild<QLabel *>(lineLabel(place))->text();
        return lines;
    }
    // QRect::right() is left + width - 1, so the 1 added gives the first column outside the frame:
    // left 100 and width 200 give 299, then 300.
    QPoint rightEdge() const { return {window.frameGeometry().right() + 1, window.frameGeometry().top()}; }
    void win()
    {
        game.startGame();
        findPairs(1, Cards::Pairs);
    }
};

QStringList linesOf(const RecordTable &table)
{
    return {table.begin(), table.end()};
}

} // namespace

class TestRecordsWindow : public QObject
{
    Q_OBJECT

private slots:
    void theFirstClickShowsTheFileAtTheRightEdge()
    {
        Fixture f;
        RecordTable table = Records::defaultTable();
        // Makes the file differ from the defaults, so matching labels prove that it was read.
        Records::placeLine(table, QStringLiteral("12 Segundos - Ana"));
        QVERIFY(f.records.write(table));

        QVERIFY(!f.window.recordsWindow());
        f.clickRecords();
        RecordsWindow *form2 = f.window.recordsWindow();
        QVERIFY(form2);
        QVERIFY(form2->isVisible());
        QCOMPARE(form2->windowTitle(), QStringLiteral("RECORDS"));
        QCOMPARE(form2->size(), QSize(199, 314));
        QCOMPARE(form2->frameGeometry().topLeft(), f.rightEdge());
        QCOMPARE(f.shownLines(), linesOf(table));
        // The lines sit in pairs: 16 pixels apart within a pair, then 24, 32, 32 and 24 between
        // pairs.
        const std::array<int, 10> tops = {48, 64, 88, 104, 136, 152, 184, 200, 224, 240};
        for (int i = 0; i < 10; ++i)
            QCOMPARE(form2->findChild<QLabel *>(lineLabel(i + 1))->pos(), QPoint(0, tops[i]));
        QVERIFY(form2->windowFlags() & Qt::Tool); // no task-bar entry of its own

        f.clickRecords();
        QVERIFY(!form2->isVisible());
        QCOMPARE(f.window.recordsWindow(), form2); // hidden, not destroyed
    }

    void aWinAndAResetLeaveTheLabels()
    {
        Fixture f;
        f.clickRecords();
        const QStringList before = f.shownLines();
        f.win();
        // The win has reached the file while the window is open, so the unchanged labels below are
        // not just an unsaved record.
        QCOMPARE(f.records.read().table[0], QStringLiteral(" 0 Segundos - Anonimo"));
        QCOMPARE(f.shownLines(), before);

        QTest::mouseClick(f.window.recordsWindow()->findChild<QPushButton *>("clearRecordsButton"), Qt::LeftButton);
        QCOMPARE(f.records.read().table, Records::defaultTable());
        QCOMPARE(f.shownLines(), before);
    }

    void aFileThatCannotBeReadShowsTheDefaultsAndSaysSo()
    {
        Fixture f;
        // Must come before the first click, which would create a regular file and make mkfifo
        // fail. Opening a FIFO to read can block until a writer appears, so a reader that skipped
        // the file type check could hang here.
        QVERIFY(mkfifo(QFile::encodeName(f.records.path()).constData(), 0600) == 0);
        f.clickRecords();
        QCOMPARE(f.shownLines(), linesOf(Records::defaultTable()));
        auto *note = f.window.recordsWindow()->findChild<QLabel *>("unreadableNote");
        QVERIFY(note && note->isVisible());
        QVERIFY(note->toolTip().endsWith(QStringLiteral("Not a regular file")));
        QVERIFY(QFileInfo(f.records.path()).isFile() == false); // only looked at

        // The player asked for the defaults: they are written.
        QTest::mouseClick(f.window.recordsWindow()->findChild<QPushButton *>("clearRecordsButton"), Qt::LeftButton);
        QVERIFY(QFileInfo(f.records.path()).isFile());
        QCOMPARE(f.records.read().status, RecordsFile::Status::Read);
        QCOMPARE(f.records.read().table, Records::defaultTable());
    }

    void aReadableFileSaysNothingMore()
    {
        Fixture f;
        f.clickRecords();
        QVERIFY(!f.window.recordsWindow()->findChild<QLabel *>("unreadableNote"));
        // A first look makes the file, with the default table.
        QCOMPARE(f.records.read().status, RecordsFile::Status::Read);
    }

    void tabWalksTheLinesAsItemsThenTheButton()
    {
        Fixture f;
        RecordTable table = Records::defaultTable();
        Records::placeLine(table, QStringLiteral(" 7 Segundos - Ana"));
        QVERIFY(f.records.write(table));
        f.clickRecords();
        RecordsWindow *form2 = f.window.recordsWindow();
        // The padding space of " 7" is not read out: the name has one space after the colon, not
        // two.
        QStringList expected{QStringLiteral("1: 7 Segundos - Ana")};
        for (int i = 1; i < 10; ++i)
            expected << QStringLiteral("%1: %2").arg(i + 1).arg(table[std::size_t(i)]);
        expected << QStringLiteral("Borrar Records");
        // From where the focus is when the window opens, along the Tab chain.
        QWidget *first = form2->focusWidget();
        QVERIFY(first);
        QStringList heard;
        QWidget *w = first;
        // The focus chain is a ring, so the walk ends on coming back to its start. Widgets that
        // Tab does not stop at are passed over.
        do {
            if (w->focusPolicy() & Qt::TabFocus)
                heard << QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
            w = w->nextInFocusChain();
        } while (w != first && w->window() == form2);
        QCOMPARE(heard, expected);
    }

    void itFollowsTheMainWindowAfterAMove()
    {
        Fixture f;
        f.clickRecords();
        f.window.move(f.window.pos() + QPoint(37, 21));
        // The first click hides the open window and the second shows it again, which must place it
        // by the main window's new position.
        f.clickRecords();
        f.clickRecords();
        QVERIFY(f.window.recordsWindow()->isVisible());
        QCOMPARE(f.window.recordsWindow()->frameGeometry().topLeft(), f.rightEdge());
    }

    void closingItMakesTheNextClickReadTheFileAgain()
    {
        Fixture f;
        f.clickRecords();
        f.win();
        // A QPointer turns null when its object is deleted, which is what the wait below looks
        // for; a plain pointer would dangle.
        QPointer<RecordsWindow> old = f.window.recordsWindow();
        old->close();
        QTRY_VERIFY(!old); // its close box destroys it
        f.clickRecords();
        QVERIFY(f.window.recordsWindow()->isVisible());
        QCOMPARE(f.shownLines().constFirst(), QStringLiteral(" 0 Segundos - Anonimo"));
    }

    void closingTheMainWindowClosesIt()
    {
        Fixture f;
        f.clickRecords();
        QPointer<RecordsWindow> form2 = f.window.recordsWindow();
        f.window.close();
        QVERIFY(!f.window.isVisible());
        // Either outcome passes, destroyed or just hidden, and the null check comes first so that
        // a deleted window is not touched.
        QTRY_VERIFY(!form2 || !form2->isVisible());
    }
};

QTEST_MAIN(TestRecordsWindow)
#include "tst_recordswindow.moc"
