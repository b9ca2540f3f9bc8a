// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// The options window, opened from the main window as a player opens it.
#include "support/fakes.h"
#include "support/windowfixture.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace {

using Fixture = WindowFixture<>;

} // namespace

// Drives the options dialog with simulated clicks and keys and checks that each choice reaches the
// game behind the main window. A test shows the main window, queues a zero-delay timer and then
// clicks the options button. The dialog is modal, so the queued lambda runs while it is open,
// finds it as the active modal widget, works its controls and accepts it. What must hold once the
// dialog is gone is checked after the click returns. Controls are looked up by object name, so
// those names are part of what the tests rely on.
class TestOptionsWindow : public QObject
{
    Q_OBJECT

private slots:
    void theBoardIsChosenInTheOptionsAndFixedDuringAGame()
    {
        Fixture f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        auto *options = f.child<QPushButton>("optionsButton");
        QCOMPARE(options->text(), QStringLiteral("Options / Opciones"));
        QVERIFY(options->isEnabled());
        QVERIFY(options->geometry().bottom() < f.child<QLabel>("noticeLabel")->geometry().top());
        QVERIFY(!options->geometry().intersects(f.child<QPushButton>("exitButton")->geometry()));

        // The options window, opened by the button: the keyboard picks 6 pairs and closes it.
        bool seen = false;
        // Queued before the click, which does not return until the dialog closes. `seen` shows
        // afterwards that the lambda really met a dialog.
        QTimer::singleShot(0, &f.window, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            seen = true;
            auto *six = dialog->findChild<QRadioButton *>(QStringLiteral("pairs6"));
            QVERIFY(dialog->findChild<QRadioButton *>(QStringLiteral("pairs12"))->isChecked());
            QCOMPARE(six->text(), QStringLiteral("6 pairs (4 × 3)"));
            QTest::mouseClick(six, Qt::LeftButton);
            dialog->accept();
        });
        QTest::mouseClick(options, Qt::LeftButton);
        QVERIFY(seen);
        QCOMPARE(f.window.game().board().pairs, 6);
        // Six pairs use cards 1 to 12, so 13 is the first card that must be hidden.
        QVERIFY(!f.card(13)->isVisibleTo(&f.window));

        f.click("playButton");
        QVERIFY(!options->isEnabled());
        f.window.game().setPairs(3); // as a stray choice would
        // Still 6, not 3: the running game itself refuses the change, whatever the state of the
        // button.
        QCOMPARE(f.window.game().board().pairs, 6);
        f.click("endButton");
        QVERIFY(options->isEnabled());
    }

    // Who plays is chosen in the options, straight into the game, and never makes more than
    // four seats.
    void theOptionsChooseWhoPlays()
    {
        Fixture f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        bool seen = false;
        QTimer::singleShot(0, &f.window, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            seen = true;
            auto *count = dialog->findChild<QSpinBox *>(QStringLiteral("playerCount"));
            auto *computer = dialog->findChild<QComboBox *>(QStringLiteral("computerLevel"));
            QList<QLineEdit *> names;
            // The first player has no box here, so names[0] is playerName2 and names[2] is
            // playerName4.
            for (int i = 2; i <= 4; ++i)
                names << dialog->findChild<QLineEdit *>(QStringLiteral("playerName%1").arg(i));
            QVERIFY(count && computer && !names.contains(nullptr));
            for (QWidget *w :
                 {static_cast<QWidget *>(count), static_cast<QWidget *>(computer), static_cast<QWidget *>(names[0])}) {
                // Focus policies are bit sets, so the mask accepts any policy that includes
                // reaching the control by Tab.
                QCOMPARE(w->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
                QVERIFY(!QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).isEmpty());
            }
            // The count includes the first player: 1 means nobody else plays.
            QCOMPARE(count->value(), 1);
            QVERIFY(!names[0]->isEnabled());

            // By keyboard: a second player, who comes with a name, then takes one.
            count->setFocus();
            QTest::keyClick(count, Qt::Key_Up);
            QCOMPARE(f.game.otherPlayers(), QStringList{QStringLiteral("Player 2")});
            QVERIFY(names[0]->isEnabled() && !names[1]->isEnabled());
            names[0]->clear();
            QTest::keyClicks(names[0], QStringLiteral("Luisalonso"));
            // Ten letters were typed and the first eight stay. The game already has the name while
            // the dialog is still open.
            QCOMPARE(names[0]->text(), QStringLiteral("Luisalon"));
            QCOMPARE(f.game.otherPlayers(), QStringList{QStringLiteral("Luisalon")});

            computer->setFocus();
            QTest::keyClick(computer, Qt::Key_Down);
            QCOMPARE(f.game.computerLevel(), ComputerLevel::Easy);
            // The first player, Luisalon and the computer.
            QCOMPARE(int(f.game.seats().size()), 3);
            // With the computer, three players at most; a fourth seat is the computer's.
            QTest::keyClick(count, Qt::Key_Up);
            // The press before took the count from 2 to 3. This one must change nothing, as three
            // players and the computer fill every seat.
            QTest::keyClick(count, Qt::Key_Up);
            QCOMPARE(count->value(), 3);
            QCOMPARE(int(f.game.seats().size()), Game::MaxSeats);
            QVERIFY(computer->isEnabled());
            // Four players leave no seat for the computer.
            computer->setCurrentIndex(int(ComputerLevel::Off));
            // The box's index is the enum's value. With the computer off its seat is free, so the
            // count can go from 3 to 4.
            QTest::keyClick(count, Qt::Key_Up);
            QCOMPARE(count->value(), 4);
            QCOMPARE(f.game.otherPlayers(),
                     (QStringList{QStringLiteral("Luisalon"), QStringLiteral("Player 3"), QStringLiteral("Player 4")}));
            QVERIFY(!computer->isEnabled());
            QVERIFY(!computer->toolTip().isEmpty());
            QTest::keyClick(count, Qt::Key_Up);
            QCOMPARE(count->value(), 4);
            QCOMPARE(int(f.game.seats().size()), Game::MaxSeats);
            // Back to one: the game alone.
            count->setValue(1);
            QVERIFY(!f.game.isGameOfTurns());
            QVERIFY(computer->isEnabled());
            count->setValue(2);
            dialog->accept();
        });
        f.click("optionsButton");
        QVERIFY(seen);
        // The typed name outlives the drop to one player: raising the count to 2 again brings back
        // Luisalon, not "Player 2".
        QCOMPARE(f.game.otherPlayers(), QStringList{QStringLiteral("Luisalon")});
        // Two players make a game of turns, in which the main window's time limit cannot be
        // chosen.
        QVERIFY(!f.child<QRadioButton>("durationOption90")->isEnabled());
    }

    // A player's name box keeps characters whole, as the main window's does.
    void aPlayersNameKeepsItsCharactersWhole_data()
    {
        QTest::addColumn<QString>("typed"); // one key a code point, as a keyboard sends them
        QTest::addColumn<QString>("name");
        // The emoji is one character but two UTF-16 units, so the kept name has a QString size of
        // 9. A limit counted in units would cut it in half; here only the x is dropped.
        QTest::newRow("an emoji as the eighth character")
            << QStringLiteral("abcdefg\U0001F600x") << QStringLiteral("abcdefg\U0001F600");
        QTest::newRow("an emoji as the ninth is not taken")
            << QStringLiteral("abcdefgh\U0001F600") << QStringLiteral("abcdefgh");
        // U+202E is invisible and reverses the text shown after it.
        QTest::newRow("a right-to-left override is dropped") << QStringLiteral("\u202ELuis") << QStringLiteral("Luis");
    }

    void aPlayersNameKeepsItsCharactersWhole()
    {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        Fixture f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // A second player must exist for the playerName2 box to be enabled.
        f.game.setPlayers({QStringLiteral("Bo")}, ComputerLevel::Off);
        // Stays as it is if the lambda finds no usable box, so the comparison below fails with a
        // telling text.
        QString shown = QStringLiteral("(no box)");
        QTimer::singleShot(0, &f.window, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Whatever is found, the dialog closes, so that a fault fails rather than waits.
            if (auto *box = dialog->findChild<QLineEdit *>(QStringLiteral("playerName2")); box && box->isEnabled()) {
                box->clear();
                // Going by code points puts both halves of a surrogate pair in one key event.
                for (const char32_t c : typed.toUcs4())
                    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
                shown = box->text();
            }
            dialog->accept();
        });
        f.click("optionsButton");
        QCOMPARE(shown, name);
        QCOMPARE(f.game.otherPlayers(), QStringList{name});
    }
};

// Widgets need a QApplication, which this macro creates before running the tests.
QTEST_MAIN(TestOptionsWindow)
#include "tst_optionswindow.moc"
