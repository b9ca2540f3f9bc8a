// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "support/fakes.h"
#include "support/testsupport.h"
#include "support/windowfixture.h"

#include "ui/announcer.h"
#include "ui/cardbutton.h"
#include "ui/layout.h"
#include "ui/mainwindow.h"
#include "ui/recordswindow.h"
#include "core/computerturns.h"
#include "core/recordsfile.h"
#include "core/settings.h"
#include "core/soundsets.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>

namespace {

// Full opaque values, compared directly with QImage::pixel(). A grab shows this colour where no
// card, control or bar is painted.
const QRgb Teal = Colours::Window;
const QRgb Green = Colours::Bar;

// Notes, at each sound, which cards show the mark.
class MarkWatcher : public CardSound
{
public:
    // Called at the moment a card sounds, so it records the window's state in the middle of a
    // pick, which a test could not see after the click returns. It looks at all 24 cards, and
    // `window` must be set before the first sound.
    void play(int value, double /*place*/ = 0.0) override
    {
        QList<int> marked;
        for (int n = 1; n <= 24; ++n)
            if (window->findChild<CardButton *>(QStringLiteral("card%1").arg(n))->isMarked())
                marked.append(n);
        // An entry is added at each sound, also when no card is marked, so this list and `played`
        // have the same length and order.
        markedAtSound.append(marked);
        played.append(value);
        // Copies the announcements made up to this sound. The watched list goes on growing, so a
        // mere pointer to it would not show what had been said by then.
        if (said)
            saidAtSound.append(*said);
    }
    // Null until the Fixture constructor sets it. play() uses it without a check.
    MainWindow *window = nullptr;
    const QStringList *said = nullptr; // announcements so far, if watched
    // Filled only after Fixture::listen() has set `said`, so its first entry belongs to the first
    // sound after that call.
    QList<QStringList> saidAtSound;
    QList<QList<int>> markedAtSound;
    QList<int> played;
};

// A real window whose sounds go to a MarkWatcher. The name of the records file can be changed, so
// that a test can have its records fail.
struct Fixture : WindowFixture<MarkWatcher>
{
    explicit Fixture(const QString &recordsName = RecordsFile::FileName)
        : WindowFixture(recordsName)
    {
        // The base fixture is complete by the time this body runs, so its sound object can now be
        // given the window it has to look at.
        sound.window = &window;
    }

    // Collects what the window says to a screen reader from now on.
    QStringList *listen()
    {
        // Sets the sound watcher and the signal onto the same list. Earlier announcements are not
        // in it. Tests keep a reference to the returned list and see it grow with each
        // announcement, without asking again.
        sound.said = &said;
        QObject::connect(window.findChild<Announcer *>(), &Announcer::said, &window,
                         [this](const QString &text) { said << text; });
        return &said;
    }
    QStringList said;

    // Where the bar ends in a grab of the window, on row y.
    int barEnd(int y)
    {
        // Counts green pixels from the left edge until the first of another colour, so the result
        // is the bar's width in pixels and also the first column after it. No bar gives 0, and a
        // bar across the whole image gives the image's width.
        const QImage image = window.grab().toImage();
        int x = 0;
        while (x < image.width() && image.pixel(x, y) == Green)
            ++x;
        return x;
    }
};

} // namespace

// Drives the main window as a player would, by mouse and keyboard, or through its game object
// where the route does not matter. The fixture deals in order: on a board of P pairs, card n and
// card n + P make a pair, so each test knows its matches and misses beforehand.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void theWindowHasItsDesignedSizeAndCannotResize()
    {
        Fixture f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QCOMPARE(f.window.size(), QSize(584, 399));
        // Equal minimum and maximum sizes are what make the window fixed, whatever the window
        // manager offers.
        QCOMPARE(f.window.minimumSize(), f.window.maximumSize());
        QCOMPARE(f.window.windowTitle(), QStringLiteral("Zelbo !!"));
        QVERIFY(!(f.window.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(f.window.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(f.window.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!f.window.windowIcon().isNull());
    }

    void theDesignState()
    {
        Fixture f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QVERIFY(f.child<QRadioButton>("durationOption90")->isChecked());
        QVERIFY(f.child<QPushButton>("playButton")->hasFocus());
        QVERIFY(!f.child<QPushButton>("endButton")->isEnabled());
        QCOMPARE(f.child<QLabel>("secondsLabel")->text(), QString());
        QCOMPARE(f.child<QLineEdit>("nameEdit")->text(), QStringLiteral("Anonimo"));
        QVERIFY(f.child<QLabel>("startPrompt")->isVisible());
        QVERIFY(!f.child<QLabel>("winBanner")->isVisible());
        QVERIFY(!f.child<QLabel>("timeUpBanner")->isVisible());
        // No game has been played, so no card may look found or picked.
        for (int n = 1; n <= 24; ++n)
            QVERIFY(!f.card(n)->isLocked() && !f.card(n)->isMarked());
        // The notice leaves the time label and the longest bar in the clear.
        const QRect notice = f.child<QLabel>("noticeLabel")->geometry();
        // The rectangle in the next check is the space of the longest bar: 120 seconds at 3 pixels
        // each is 360 pixels, with one column to spare. A notice reaching into it would be painted
        // over or would hide the bar.
        QVERIFY(!notice.intersects(f.child<QLabel>("secondsLabel")->geometry()));
        QVERIFY(!notice.intersects(QRect(0, 380, 361, 17)));
        QVERIFY(!notice.intersects(f.card(24)->geometry()));
    }

    void cardsStandInTheirGrid_data()
    {
        QTest::addColumn<int>("pairs");
        QTest::addColumn<int>("card");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QString>("name");
        // On the whole deck the columns are 64 pixels apart and the rows 72, starting at (56, 80).
        // Card 24 is in column 6 and row 4: 56 + 5 * 64 = 376 and 80 + 3 * 72 = 296.
        QTest::newRow("card 1") << 12 << 1 << QRect(56, 80, 50, 66) << "Card 1, row 1, column 1";
        QTest::newRow("card 6") << 12 << 6 << QRect(376, 80, 50, 66) << "Card 6, row 1, column 6";
        QTest::newRow("card 19") << 12 << 19 << QRect(56, 296, 50, 66) << "Card 19, row 4, column 1";
        QTest::newRow("card 24") << 12 << 24 << QRect(376, 296, 50, 66) << "Card 24, row 4, column 6";
        // A smaller board keeps size and pitch, centred where the whole deck lies.
        QTest::newRow("3 pairs: C1") << 3 << 1 << QRect(152, 152, 50, 66) << "Card 1, row 1, column 1";
        QTest::newRow("3 pairs: C4") << 3 << 4 << QRect(152, 224, 50, 66) << "Card 4, row 2, column 1";
        QTest::newRow("3 pairs: C6") << 3 << 6 << QRect(280, 224, 50, 66) << "Card 6, row 2, column 3";
        QTest::newRow("4 pairs: C8") << 4 << 8 << QRect(312, 224, 50, 66) << "Card 8, row 2, column 4";
        // A board of four columns and three rows is 3 * 64 + 50 = 242 wide and 2 * 72 + 66 = 210
        // high. The deck's area is 370 by 282, so half the spare room is 64 and 36, and card 1
        // stands at (56 + 64, 80 + 36) = (120, 116).
        QTest::newRow("6 pairs: C1") << 6 << 1 << QRect(120, 116, 50, 66) << "Card 1, row 1, column 1";
        QTest::newRow("6 pairs: C12") << 6 << 12 << QRect(312, 260, 50, 66) << "Card 12, row 3, column 4";
        QTest::newRow("8 pairs: C16") << 8 << 16 << QRect(312, 296, 50, 66) << "Card 16, row 4, column 4";
        QTest::newRow("10 pairs: C6") << 10 << 6 << QRect(88, 152, 50, 66) << "Card 6, row 2, column 1";
        QTest::newRow("10 pairs: C20") << 10 << 20 << QRect(344, 296, 50, 66) << "Card 20, row 4, column 5";
    }

    void cardsStandInTheirGrid()
    {
        QFETCH(int, pairs);
        QFETCH(int, card);
        QFETCH(QRect, rect);
        QFETCH(QString, name);
        Fixture f;
        // Changing the board in the game must move, rename and hide the cards at once: the checks
        // follow with no wait for events.
        f.window.game().setPairs(pairs);
        QCOMPARE(f.card(card)->geometry(), rect);
        QCOMPARE(f.card(card)->accessibleName(), name);
        // The window has not been shown, so isVisible() would be false for each card.
        // isVisibleTo() asks whether the card would show along with its window: with 3 pairs that
        // is cards 1 to 6.
        for (int n = 1; n <= Cards::Count; ++n)
            QCOMPARE(f.card(n)->isVisibleTo(&f.window), n <= 2 * pairs);
    }

    // Only a found card names its sound, in its accessible name and its tooltip; a card
    // picked or face down tells nothing of it, and none does once the game is over.
    void onlyAFoundCardNamesItsSound()
    {
        Fixture f;
        // Looks for the twelve sound names in the card's name, its description and its tooltip.
        // The tooltip must also be empty, as any text there could be a hint even if it names no
        // sound.
        const auto namesNoSound = [&](int card) {
            const CardButton *c = f.card(card);
            for (int sound = 1; sound <= Cards::Pairs; ++sound) {
                const QString name = SoundSet{}.soundName(sound);
                for (const QString &text : {c->accessibleName(), c->accessibleDescription(), c->toolTip()})
                    if (text.contains(name))
                        return false;
            }
            return c->toolTip().isEmpty();
        };
        f.click("playButton");
        QTest::mouseClick(f.card(3), Qt::LeftButton); // the ordered deal: cards 3 and 15 play sound 3
        QVERIFY(namesNoSound(3));
        // Cards 3 and 4 hold different sounds, so this is a miss: both have been heard, yet
        // neither may tell what it plays.
        QTest::mouseClick(f.card(4), Qt::LeftButton);
        QVERIFY(namesNoSound(3) && namesNoSound(4));
        QTest::mouseClick(f.card(3), Qt::LeftButton);
        QTest::mouseClick(f.card(15), Qt::LeftButton);
        for (int card : {3, 15}) {
            QCOMPARE(f.card(card)->toolTip(), QStringLiteral("plucked string"));
            QVERIFY(f.card(card)->accessibleName().endsWith(QStringLiteral(", plucked string")));
        }
        QCOMPARE(f.card(15)->accessibleName(), QStringLiteral("Card 15, row 3, column 3, plucked string"));
        // The found pair is left out here, and the other 22 cards must still be silent about their
        // sounds.
        for (int n = 1; n <= Cards::Count; ++n)
            QVERIFY2(n == 3 || n == 15 || namesNoSound(n), qPrintable(f.card(n)->accessibleName()));
        // After the end the loop has no exception: cards 3 and 15 must lose the name they gained
        // by being found.
        f.click("endButton");
        for (int n = 1; n <= Cards::Count; ++n)
            QVERIFY2(namesNoSound(n), qPrintable(f.card(n)->accessibleName()));
    }

    void whereNoCardStandsTheBackgroundShows()
    {
        Fixture f;
        f.window.game().setPairs(6);
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // The 6-pair board reaches from x 120 to 361 and from y 116 to 325. The four points
        // sampled below lie outside it, though inside cards 1, 24, 19 and 6 of the whole deck, so
        // a card left over from that layout would show there.
        const QImage image = f.window.grab().toImage();
        // The whole deck's corner cards, and the gaps the 6-pair board leaves round itself.
        for (const QPoint p : {Layout::card(1).center(), Layout::card(24).center(), QPoint(60, 300), QPoint(420, 85)})
            QCOMPARE(image.pixel(p), Teal);
        // The opposite check: the smaller board's own first card must be painted, or an empty
        // window would pass the loop above.
        QVERIFY(image.pixel(Layout::card(1, *Boards::find(6)).center()) != Teal);
        // And back to the whole deck: every card is there again.
        f.window.game().setPairs(12);
        QTRY_COMPARE(f.window.grab().toImage().pixel(Layout::card(24).center()) != Teal, true);
    }

    void aSmallerBoardIsWonAndSaidAtItsOwnPairs()
    {
        Fixture f;
        f.window.game().setPairs(3);
        f.window.show();
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        QVERIFY(f.window.accessibleDescription().startsWith(QStringLiteral("Find the 3 pairs of cards")));
        // A reference, not a copy, so said.last() below is the newest announcement each time.
        const QStringList &said = *f.listen();
        f.click("playButton");
        // The ordered draws: sounds 1, 2, 3 on cards 1-3, their partners on cards 4-6.
        QTest::mouseClick(f.card(1), Qt::LeftButton);
        QTest::mouseClick(f.card(4), Qt::LeftButton);
        QCOMPARE(said.last(), QStringLiteral("Card 4 picked. Pair found: bell, 1 of 3."));
        // F2 asks for the state of the game. The totals must be this board's 3 pairs, not the
        // whole deck's 12.
        QTest::keyClick(&f.window, Qt::Key_F2);
        QCOMPARE(said.last(), QStringLiteral("90 seconds left, 1 of 3 pairs found."));
        // Card n goes with card n + 3: first 2 with 5, then 3 with 6, which is the last pair and
        // wins the game.
        for (int n = 2; n <= 3; ++n) {
            QTest::mouseClick(f.card(n), Qt::LeftButton);
            QTest::mouseClick(f.card(n + 3), Qt::LeftButton);
        }
        QVERIFY(f.child<QLabel>("winBanner")->isVisible());
        QVERIFY(
            said.last().contains(QStringLiteral("Pair found: plucked string, 3 of 3. You won in 0 seconds, place 1")));
        // In the board's own records; the whole deck's untouched.
        QVERIFY(QFile::exists(f.dir.filePath(QStringLiteral("soni-3.dat"))));
        // Each board has a records file of its own, so a win on 3 pairs must not even create the
        // whole deck's.
        QVERIFY(!QFile::exists(f.records.path()));
    }

    void theNameBoxTakesEightCharactersOnOneLine()
    {
        Fixture f;
        f.window.show();
        auto *text1 = f.child<QLineEdit>("nameEdit");
        text1->clear();
        // Ten keys are typed, and the last two find the box full.
        QTest::keyClicks(text1, QStringLiteral("ABCDEFGHIJ"));
        QCOMPARE(text1->text(), QStringLiteral("ABCDEFGH"));
        text1->clear();
        // insert() brings the text in as a whole, as a paste does, not key by key. The tab, the
        // line break and the control character are dropped and the rest closes up: "Bo", "b" and
        // "X" give "BobX".
        text1->insert(QStringLiteral("Bo\tb\r\nX\x01"));
        QCOMPARE(text1->text(), QStringLiteral("BobX"));
        // What is typed is what a won game records.
        QTest::mouseClick(f.child<QPushButton>("playButton"), Qt::LeftButton);
        QCOMPARE(f.window.game().name(), QStringLiteral("BobX"));
        // The name belongs to the running game, so it cannot be edited until that game allows it.
        QVERIFY(!text1->isEnabled());
    }

    // The box counts characters as a person does, and never shows half of one.
    void theNameBoxKeepsCharactersWhole_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursor");    // where the typing starts; -1: at the end
        QTest::addColumn<QString>("typed"); // one key a code point, as a keyboard sends them
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("played");
        const QString emoji = QStringLiteral("\U0001F600");
        // The emoji takes two UTF-16 units, so this name has 9 units but 8 characters. A plain
        // limit of 8 units would cut the emoji in half.
        QTest::newRow("an emoji as the eighth character") << QString() << -1 << "abcdefg" + emoji + "x"
                                                          << "abcdefg" + emoji << "abcdefg" + emoji;
        QTest::newRow("an emoji as the ninth is not taken")
            << QString() << -1 << "abcdefgh" + emoji << QStringLiteral("abcdefgh") << QStringLiteral("abcdefgh");
        // The combining accent adds a unit but no character, so a full box must still accept it.
        QTest::newRow("an accent typed after the eighth letter joins it")
            << QString() << -1 << QStringLiteral("abcdefge\u0301") << QStringLiteral("abcdefge\u0301")
            << QStringLiteral("abcdefge\u0301");
        // Typing in the middle of a full name must neither insert the letter nor push the last one
        // out.
        QTest::newRow("a letter typed into a full name is not taken")
            << QStringLiteral("abcdefgh") << 3 << QStringLiteral("X") << QStringLiteral("abcdefgh")
            << QStringLiteral("abcdefgh");
        QTest::newRow("a right-to-left override is dropped")
            << QString() << -1 << QStringLiteral("\u202EZo\u00EB") << QStringLiteral("Zo\u00EB")
            << QStringLiteral("Zo\u00EB");
        // The box shows what was typed, but a name in which nothing can be seen counts as no name,
        // and the default is played.
        QTest::newRow("zero-width spaces alone play as Anonimo")
            << QString() << -1 << QStringLiteral("\u200B\u200B") << QStringLiteral("\u200B\u200B")
            << QStringLiteral("Anonimo");
    }

    void theNameBoxKeepsCharactersWhole()
    {
        QFETCH(QString, before);
        QFETCH(int, cursor);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, played);
        Fixture f;
        f.window.show();
        auto *box = f.child<QLineEdit>("nameEdit");
        box->setText(before);
        // The position is counted in UTF-16 units, as QLineEdit counts it, so the end is the
        // string's size and not its number of characters.
        box->setCursorPosition(cursor < 0 ? int(before.size()) : cursor);
        // Goes by whole code points, so an emoji arrives in one key event with both its halves.
        // QTest::keyClicks would send the halves as two keys, which no keyboard does.
        for (const char32_t c : typed.toUcs4())
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
        QCOMPARE(box->text(), shown);
        // Where the shown name is also the one played, the game has it before Play. The zero-width
        // row differs: the game's name is still empty here, and Play turns it into "Anonimo".
        QCOMPARE(f.window.game().name(), shown == played ? played : QString());
        f.click("playButton");
        QCOMPARE(f.window.game().name(), played);
    }

    void theTabOrder()
    {
        Fixture f;
        QStringList expected{QStringLiteral("playButton")};
        for (int n = 1; n <= 24; ++n)
            expected << QStringLiteral("card%1").arg(n);
        expected << "durationOption120"
                 << "durationOption90"
                 << "durationOption60"
                 << "exitButton"
                 << "durationOption40"
                 << "endButton"
                 << "recordsButton"
                 << "nameEdit"
                 << "optionsButton";
        QStringList chain;
        // The focus chain is a ring through the window's widgets, so the walk begins at the Play
        // button and stops on coming back to it. Widgets that Tab does not stop at, such as
        // labels, are passed over.
        auto *w = f.child<QWidget>("playButton");
        do {
            if (w->focusPolicy() & Qt::TabFocus)
                chain << w->objectName();
            w = w->nextInFocusChain();
        } while (w != f.child<QWidget>("playButton"));
        QCOMPARE(chain, expected);
    }

    void playDrawsTheFullBar_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("xi");
        // Each second is 3 pixels of bar: 40 seconds give 120, 90 give 270 and 120 give 360.
        QTest::newRow("40") << "durationOption40" << 120;
        QTest::newRow("90") << "durationOption90" << 270;
        QTest::newRow("120") << "durationOption120" << 360;
    }

    void playDrawsTheFullBar()
    {
        QFETCH(QString, option);
        QFETCH(int, xi);
        Fixture f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // Before Play there is no bar at all, so what is measured afterwards was drawn by Play.
        QCOMPARE(f.barEnd(387), 0);
        f.click(option);
        f.click("playButton");
        // Measured near the top and the bottom of the bar, so a bar that is slanted or too low in
        // height fails.
        QCOMPARE(f.barEnd(380), xi);
        QCOMPARE(f.barEnd(394), xi);
        const QImage image = f.window.grab().toImage();
        // The background must begin right after the bar, and at once above and below it: the bar
        // fills rows 380 to 394, and rows 379 and 395 are free.
        QCOMPARE(image.pixel(xi, 387), Teal);
        QCOMPARE(image.pixel(449, 387), Teal);
        QCOMPARE(image.pixel(10, 379), Teal);
        QCOMPARE(image.pixel(10, 395), Teal);
        QVERIFY(!f.child<QRadioButton>("durationOption60")->isEnabled());
        QVERIFY(f.child<QPushButton>("endButton")->isEnabled());
        QVERIFY(!f.child<QPushButton>("playButton")->isEnabled());
        QVERIFY(!f.child<QLabel>("startPrompt")->isVisible());
    }

    void eachTickTakesThreePixelsAndTheLabelShowsTheSeconds()
    {
        Fixture f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        f.click("durationOption40");
        f.click("playButton");
        for (int k = 1; k <= 40; ++k) {
            f.window.game().tick();
            // Samples ticks 1, 14, 27, 39 and 40, since each check grabs the whole window. At tick
            // 14 there are 26 seconds left, so the bar is 78 pixels long and the label reads "26".
            if (k % 13 == 1 || k >= 39) {
                QCOMPARE(f.barEnd(387), 3 * (40 - k));
                QCOMPARE(f.child<QLabel>("secondsLabel")->text(), QString::number(40 - k));
            }
        }
        // Forty ticks bring the count to 0, and the game still runs. It is the next tick, the
        // forty-first, that ends it.
        QVERIFY(!f.child<QLabel>("timeUpBanner")->isVisible());
        f.window.game().tick();
        QVERIFY(f.child<QLabel>("timeUpBanner")->isVisible());
        QCOMPARE(f.child<QLabel>("secondsLabel")->text(), QStringLiteral("0"));
        QVERIFY(f.child<QRadioButton>("durationOption40")->isChecked());
        // When the time runs out the name stays locked, unlike after the End button, which gives
        // the box back.
        QVERIFY(!f.child<QLineEdit>("nameEdit")->isEnabled());
    }

    void theMarkIsShownBeforeTheSoundsPlay()
    {
        Fixture f;
        f.window.show();
        f.click("playButton");
        QTest::mouseClick(f.card(5), Qt::LeftButton);
        QTest::mouseClick(f.card(9), Qt::LeftButton);
        QTest::mouseClick(f.card(2), Qt::LeftButton);
        QTest::mouseClick(f.card(14), Qt::LeftButton);
        // Cards 5 and 9 are a miss, cards 2 and 14 a pair. Both turns are needed, because the
        // marks at each sound must follow the same course whether or not the cards match.
        QCOMPARE(f.sound.played, (QList<int>{5, 9, 2, 14}));
        // The first card keeps its mark while the second card sounds.
        QCOMPARE(f.sound.markedAtSound, (QList<QList<int>>{{5}, {5}, {2}, {2}}));
        // A miss leaves no trace: the first card can be picked again.
        QVERIFY(!f.card(5)->isMarked() && !f.card(5)->isLocked());
        QVERIFY(f.card(2)->isLocked() && f.card(14)->isLocked());
        QVERIFY(!f.card(2)->isMarked());
        // A locked card takes no click.
        QTest::mouseClick(f.card(2), Qt::LeftButton);
        // The sound count serves as proof that the click was ignored, since an accepted pick would
        // have added a fifth sound.
        QCOMPARE(f.sound.played.size(), 4);
    }

    void endShowsTheTimeUpBannerAndGivesTheNameBack()
    {
        Fixture f;
        f.window.show();
        f.click("durationOption60");
        f.click("playButton");
        QTest::mouseClick(f.card(7), Qt::LeftButton);
        f.click("endButton");
        QVERIFY(f.child<QLabel>("timeUpBanner")->isVisible());
        QVERIFY(f.child<QLineEdit>("nameEdit")->isEnabled());
        QVERIFY(f.child<QRadioButton>("durationOption60")->isChecked());
        QVERIFY(f.child<QPushButton>("playButton")->isEnabled());
        QVERIFY(!f.card(7)->isMarked());
        QCOMPARE(f.barEnd(387), 0);
        // The banner covers the second row but its top 8 pixels.
        const QRect banner = f.child<QLabel>("timeUpBanner")->geometry();
        // Card 7 begins the second row at y 152, so the banner starts at 160 and leaves a strip of
        // that row in sight.
        QCOMPARE(banner.top() - f.card(7)->y(), 8);
        QVERIFY(banner.bottom() >= f.card(12)->geometry().bottom());
        // With no game running, a click on a card must change nothing, so the banner stays until
        // the next Play takes it away.
        QTest::mouseClick(f.card(1), Qt::LeftButton);
        QVERIFY(f.child<QLabel>("timeUpBanner")->isVisible());
        f.click("playButton");
        QVERIFY(!f.child<QLabel>("timeUpBanner")->isVisible());
    }

    void aWinShowsTheWinBannerAndKeepsTheNameBoxLocked()
    {
        Fixture f;
        f.window.show();
        f.click("playButton");
        // The second half's card is picked first here, so a pair must be recognised in either
        // order.
        for (int v = 1; v <= 12; ++v) {
            QTest::mouseClick(f.card(v + 12), Qt::LeftButton);
            QTest::mouseClick(f.card(v), Qt::LeftButton);
        }
        QVERIFY(f.child<QLabel>("winBanner")->isVisible());
        QVERIFY(!f.child<QLabel>("timeUpBanner")->isVisible());
        QVERIFY(!f.child<QLineEdit>("nameEdit")->isEnabled());
        // Twelve pairs were found and locked, and the win releases the cards again.
        for (int n = 1; n <= 24; ++n)
            QVERIFY(!f.card(n)->isLocked() && !f.card(n)->isMarked());
        // The game had no tick, so its time is 0 seconds, and with nothing typed it is saved under
        // the default name as the first line of the table.
        QCOMPARE(f.records.read().table[0], QStringLiteral(" 0 Segundos - Anonimo"));
    }

    void aWinTellsOnceWhyItsTimeWasNotSaved_data()
    {
        QTest::addColumn<QString>("inPlace"); // what stands where the records file goes
        QTest::addColumn<QString>("says");
        // A folder in the file's place exists but cannot be read as a file. In the other row
        // nothing is there to read, and it is the writing that fails because the parent folder is
        // missing, so the two rows reach different messages.
        QTest::newRow("unreadable: a folder") << "folder"
                                              << "The records could not be read, so your time was not saved.";
        QTest::newRow("unwritable: no such folder") << "no folder"
                                                    << "Your time could not be saved in the records.";
    }

    void aWinTellsOnceWhyItsTimeWasNotSaved()
    {
        QFETCH(QString, inPlace);
        QFETCH(QString, says);
        Fixture f(inPlace == "folder" ? QStringLiteral("soni.dat") : QStringLiteral("gone/soni.dat"));
        const QString path = f.records.path();
        if (inPlace == "folder")
            QVERIFY(QDir().mkdir(path));
        MainWindow &window = f.window;
        window.show();

        // The message waits for the player: read it and say OK.
        QStringList messages;
        // A message box waits for an answer, so the answer has to come from a timer that fires
        // while the box is open. Each round closes the visible boxes it finds and keeps their
        // text.
        QTimer reader;
        connect(&reader, &QTimer::timeout, &reader, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                    // The text is taken before accept(), since the box may be gone once it is
                    // closed.
                    messages << box->text();
                    box->accept();
                }
        });
        reader.start(20);
        // Played through the game object, because the way the cards are picked has no part in this
        // test.
        window.game().startGame();
        for (int v = 1; v <= 12; ++v) {
            window.game().pickCard(v);
            window.game().pickCard(v + 12);
        }
        QTRY_COMPARE(messages.size(), 1);
        // No second message may come, and none can be waited for: the reader looks every 20 ms.
        QTest::qWait(200);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(says), qPrintable(messages.first()));
        // The message must name the file and then give the reason. For the folder row, the reason
        // is the system's own text for EISDIR.
        QVERIFY2(messages.first().contains(path + ": "), qPrintable(messages.first()));
        if (inPlace == "folder")
            QVERIFY(messages.first().endsWith(QString::fromLocal8Bit(std::strerror(EISDIR))));
        // The failed save costs the record only, and the win is still shown.
        QVERIFY(window.findChild<QLabel *>("winBanner")->isVisible());
    }

    // Each arrow key moves the focus to where the board says; the wrapping itself is the
    // board's own, tested there.
    void arrowKeysMoveTheFocusAcrossTheBoard_data()
    {
        QTest::addColumn<int>("pairs");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        // The whole deck has rows of six, so down adds 6 (8 to 14), and up from the top row lands
        // three rows below (3 to 21). The 6-pair board has rows of four: card 10 is in its third
        // and last row, and down from there wraps to card 2.
        QTest::newRow("right along a row") << 12 << 8 << int(Qt::Key_Right) << 9;
        QTest::newRow("left wraps to the row's end") << 12 << 1 << int(Qt::Key_Left) << 6;
        QTest::newRow("down a column") << 12 << 8 << int(Qt::Key_Down) << 14;
        QTest::newRow("up wraps to the bottom") << 12 << 3 << int(Qt::Key_Up) << 21;
        QTest::newRow("3 pairs: right wraps in a row of three") << 3 << 3 << int(Qt::Key_Right) << 1;
        QTest::newRow("6 pairs: down wraps from the third row") << 6 << 10 << int(Qt::Key_Down) << 2;
    }

    void arrowKeysMoveTheFocusAcrossTheBoard()
    {
        QFETCH(int, pairs);
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        Fixture f;
        f.game.setPairs(pairs);
        f.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        // The starting card is given the focus directly, so a row tests a single key press and not
        // the way to that card.
        f.card(from)->setFocus();
        QTest::keyClick(f.card(from), Qt::Key(key));
        QCOMPARE(QApplication::focusWidget(), f.card(to));
    }

    // The window starts from the settings file's choices, whatever state the file is in.
    // Chosen in the options by the keyboard; one of the four durations chosen again ends it.
    void aGameWithNoLimitCountsTheSecondsPlayedWithNoBar()
    {
        Fixture f;
        f.window.show();
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        const QStringList &said = *f.listen();
        // Opens the options, checks the box shows `was`, and toggles it with Space.
        auto toggleNoLimit = [&](bool was) {
            // A failed QVERIFY inside the inner function leaves only that function, and the
            // function might never run at all. The flag lets the outer code notice if the dialog
            // did not appear.
            bool seen = false;
            // Queued before the click, because the click on the options button does not return
            // while the dialog is open. The dialog's own event loop runs this function, which must
            // close the dialog or the test would hang.
            QTimer::singleShot(0, &f.window, [&] {
                auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                seen = true;
                auto *noLimit = dialog->findChild<QCheckBox *>(QStringLiteral("noLimit"));
                QVERIFY(noLimit);
                QCOMPARE(noLimit->isChecked(), was);
                QCOMPARE(QAccessible::queryAccessibleInterface(noLimit)->text(QAccessible::Name),
                         QStringLiteral("no limit"));
                QCOMPARE(noLimit->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
                // Space acts on the control with the focus, so the box can be toggled with no
                // mouse.
                noLimit->setFocus();
                QTest::keyClick(noLimit, Qt::Key_Space);
                dialog->accept();
            });
            f.click("optionsButton");
            QVERIFY(seen);
        };
        toggleNoLimit(false);
        QCOMPARE(f.game.duration(), int(Game::NoLimit));
        // Unticked, the game is back on a first game's clock.
        toggleNoLimit(true);
        QCOMPARE(f.game.duration(), Game::DefaultDuration);
        QVERIFY(f.child<QRadioButton>("durationOption90")->isChecked());
        toggleNoLimit(false);
        QCOMPARE(f.game.duration(), int(Game::NoLimit));
        // With no limit chosen, none of the four durations may still look like the choice.
        for (const int seconds : Game::Durations)
            QVERIFY(!f.child<QRadioButton>(QStringLiteral("durationOption%1").arg(seconds))->isChecked());

        auto *count = f.child<QLabel>("secondsLabel");
        f.click("playButton");
        QCOMPARE(count->text(), QStringLiteral("0"));
        QCOMPARE(f.barEnd(387), 0);
        // 200 ticks go well past the longest duration of 120 seconds, so a limit that still
        // applied would have ended the game by now.
        for (int k = 0; k < 200; ++k)
            f.game.tick();
        QCOMPARE(count->text(), QStringLiteral("200"));
        QCOMPARE(QAccessible::queryAccessibleInterface(count)->text(QAccessible::Name),
                 QStringLiteral("Seconds played: 200"));
        QCOMPARE(f.barEnd(387), 0);
        // barEnd() stops at the first column that is not green, so it cannot see a bar that begins
        // further right. The second column is checked for that.
        QCOMPARE(f.window.grab().toImage().pixel(1, 387), Teal);
        f.window.activateWindow(); // back from the options window
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        QTest::keyClick(&f.window, Qt::Key_F2);
        QCOMPARE(said.last(), QStringLiteral("200 seconds played, 0 of 12 pairs found."));

        for (int n = 1; n <= 12; ++n) {
            QTest::mouseClick(f.card(n), Qt::LeftButton);
            QTest::mouseClick(f.card(n + 12), Qt::LeftButton);
        }
        QVERIFY(f.child<QLabel>("winBanner")->isVisible());
        auto *summary = f.child<QLabel>("endSummary");
        QVERIFY(summary->isVisible());
        // Twelve pairs found without a miss take 24 picks.
        QCOMPARE(summary->text(), QStringLiteral("Time played: 200 s - Picks: 24"));
        QCOMPARE(count->text(), QStringLiteral("200"));
        QCOMPARE(said.last(), QStringLiteral("Card 24 picked. Pair found: fanfare, 12 of 12. "
                                             "You found every pair in 200 seconds. Picks: 24."));
        // A game with no limit is not entered in the records, so not even the file is created.
        QVERIFY(!QFile::exists(f.records.path()));

        // The summary stays with its banner until the next Play, on the clock again.
        f.click("durationOption60");
        QCOMPARE(f.game.duration(), 60);
        QVERIFY(summary->isVisible());
        f.click("playButton");
        QVERIFY(!summary->isVisible());
        // The label reads 0 until the first tick, although the bar is full from Play on: 60
        // seconds at 3 pixels each make 180. The accessible name must have changed back to seconds
        // left.
        QCOMPARE(count->text(), QStringLiteral("0"));
        QCOMPARE(QAccessible::queryAccessibleInterface(count)->text(QAccessible::Name),
                 QStringLiteral("Seconds left: 0"));
        QCOMPARE(f.barEnd(387), 180);
    }

    void theChoicesOfTheLastGameAreShownAtStart_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // "(none)": no file
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("pairs");
        QTest::newRow("first run") << QByteArray("(none)") << "Anonimo"
                                   << "durationOption90" << 12;
        QTest::newRow("the last game's") << QByteArray("name=Ana\nseconds=40\npairs=6\n") << "Ana"
                                         << "durationOption40" << 6;
        // The length is given because the bytes contain a zero, at which a plain C string would
        // end. All seven bytes have to reach the parser.
        QTest::newRow("garbage") << QByteArray("\xff\xfe\x00[=]\n", 7) << "Anonimo"
                                 << "durationOption90" << 12;
        // Each of the three values is wrong in its own way: a name of 13 letters, a duration that
        // is not on offer and a board that does not exist. Each falls back to its default.
        QTest::newRow("out of range") << QByteArray("name=Abcdefghijklm\nseconds=75\npairs=5\n") << "Anonimo"
                                      << "durationOption90" << 12;
        // The empty option name matches no button, so the loop over the durations expects all four
        // to be unchecked.
        QTest::newRow("no limit: none of the four") << QByteArray("seconds=0\n") << "Anonimo" << QString() << 12;
    }

    void theChoicesOfTheLastGameAreShownAtStart()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, option);
        QFETCH(int, pairs);
        Fixture f;
        const SettingsFile settings(f.dir.filePath(QStringLiteral("zelbo.conf")));
        // "(none)" leaves the file out altogether, which is not the same case as a file with
        // nothing in it.
        if (bytes != "(none)")
            QVERIFY(TestSupport::writeFile(settings.path(), bytes));
        // The choices are restored into the game alone. The window must follow the game's changes,
        // since nothing here tells the window about them.
        settings.restoreChoices(f.game, nullptr);
        QCOMPARE(f.child<QLineEdit>("nameEdit")->text(), name);
        for (const int seconds : Game::Durations) {
            const QString each = QStringLiteral("durationOption%1").arg(seconds);
            QCOMPARE(f.child<QRadioButton>(each)->isChecked(), each == option);
        }
        QCOMPARE(f.card(2 * pairs)->isVisibleTo(&f.window), true);
        // The last card of the board shows and the next one does not, which fixes the board's size
        // from both sides. The whole deck has no next card to ask for.
        if (pairs < Cards::Pairs)
            QVERIFY(!f.card(2 * pairs + 1)->isVisibleTo(&f.window));
    }

    void theChoicesAreKeptAsTheyAreMade_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::newRow("written") << true;
        QTest::newRow("a file that cannot be written: the game plays on") << false;
    }

    void theChoicesAreKeptAsTheyAreMade()
    {
        QFETCH(bool, writable);
        Fixture f;
        // Unwritable: a file stands where the settings' folder should be.
        if (!writable) {
            // A plain file named "config" stops a folder of that name from being made, so
            // config/zelbo.conf can be neither created nor written.
            QFile blocker(f.dir.filePath(QStringLiteral("config")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        const SettingsFile settings(f.dir.filePath(QStringLiteral("config/zelbo.conf")));
        settings.restoreChoices(f.game, nullptr);
        // Called after the stored choices are restored. From here on a choice is written as it is
        // made, with no need for a game.
        settings.saveChoicesWhenMade(f.game, nullptr);
        f.click("durationOption120");
        f.window.game().setPairs(8);
        auto *name = f.child<QLineEdit>("nameEdit");
        name->clear();
        QTest::keyClicks(name, QStringLiteral("Bea"));
        // Read before Play is pressed, so a file found here was written by the choices themselves.
        QCOMPARE(QFileInfo(settings.path()).isFile(), writable);
        if (writable) {
            // The next start shows them, though no game was played.
            Fixture next;
            // A second window stands for the next start of the program. It reads the file the
            // first one wrote, while sharing no game with it.
            settings.restoreChoices(next.game, nullptr);
            QCOMPARE(next.child<QLineEdit>("nameEdit")->text(), QStringLiteral("Bea"));
            QVERIFY(next.child<QRadioButton>("durationOption120")->isChecked());
            QCOMPARE(next.window.game().board().pairs, 8);
        }
        f.click("playButton");
        QVERIFY(f.window.game().isRunning());
    }

    void theRecordsWindowShowsTheChosenBoardsTable()
    {
        Fixture f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        f.window.game().setPairs(6);
        f.click("recordsButton");
        QWidget *records = f.window.recordsWindow();
        QVERIFY(records && records->isVisible());
        QCOMPARE(records->windowTitle(), QStringLiteral("RECORDS - 6 pairs"));
        // No records file exists yet, so the window must show the default table for 6 pairs.
        QCOMPARE(records->findChild<QLabel *>("recordLine1")->text(), Records::defaultTable(6)[0]);
        // Reset touches this board's table only.
        const QByteArray before = Records::toFileBytes(Records::defaultTable());
        // The whole deck's file is written before the reset, so that it can be compared byte for
        // byte afterwards: a reset of the wrong board would change it.
        QVERIFY(TestSupport::writeFile(f.records.path(), before));
        QTest::mouseClick(records->findChild<QPushButton *>("clearRecordsButton"), Qt::LeftButton);
        // The reset table is read back from the 6-pair board's own file, so the reset must have
        // reached the disk and not only the window.
        QCOMPARE(RecordsFile(f.dir.filePath(QStringLiteral("soni-6.dat")), 6).read().table, Records::defaultTable(6));
        QCOMPARE(TestSupport::readFile(f.records.path()), before);
        // Another board: its own window, with the whole deck's plain title.
        f.click("recordsButton");
        // A click on the button while the window is open puts it away. The next click, after the
        // change of board, must give a window for the new board and not the old one again.
        QVERIFY(!records->isVisible());
        f.window.game().setPairs(12);
        f.click("recordsButton");
        QTRY_VERIFY(f.window.recordsWindow() && f.window.recordsWindow()->isVisible());
        QCOMPARE(f.window.recordsWindow()->windowTitle(), QStringLiteral("RECORDS"));
    }

    void tabReachesOnlyTheBoardsCards()
    {
        Fixture f;
        f.window.game().setPairs(4);
        f.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        QStringList chain;
        f.child<QWidget>("playButton")->setFocus();
        // Eight cards and one step more: the ninth Tab must leave the board for the next control,
        // passing over cards 9 to 24, which are hidden.
        for (int i = 0; i < 9; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            chain << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(chain, (QStringList{"card1", "card2", "card3", "card4", "card5", "card6", "card7", "card8",
                                     "durationOption120"}));
    }

    void aWholeGameWonWithTheKeyboardAlone()
    {
        Fixture f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        // The key goes to whatever has the focus at that moment, as with a real keyboard. A step
        // that puts the focus in the wrong place therefore spoils the steps after it.
        auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
        press(Qt::Key_Space); // Play has the focus when the window opens
        QVERIFY(f.window.game().isRunning());
        QCOMPARE(QApplication::focusWidget(), f.card(1)); // Play gave its focus to the next in line
        // Card n pairs with the card two rows below it.
        for (int n = 1; n <= 12; ++n) {
            // With six cards to a row, two steps down move from card n to card n + 12, its
            // partner. Odd pairs are finished with Return and even ones with Enter, so both keys
            // are tried.
            press(Qt::Key_Space);
            press(Qt::Key_Down);
            press(Qt::Key_Down);
            press(n % 2 ? Qt::Key_Return : Qt::Key_Enter);
            if (n < 12) {
                QVERIFY(f.card(n + 12)->isLocked());
                press(Qt::Key_Up);
                press(Qt::Key_Up); // a locked card holds the focus but takes no pick
                // Card n is locked by now, and the unchanged number of sounds shows that Space on
                // it was no pick.
                const qsizetype played = f.sound.played.size();
                press(Qt::Key_Space);
                QCOMPARE(f.sound.played.size(), played);
                // Moves on to card n + 1. From card 6 the step right wraps to card 1, and one step
                // down from there gives card 7.
                press(Qt::Key_Right); // from card 6 this wraps to card 1
                if (n == 6)
                    press(Qt::Key_Down);
                QCOMPARE(QApplication::focusWidget(), f.card(n + 1));
            }
        }
        QVERIFY(f.child<QLabel>("winBanner")->isVisible());
        QCOMPARE(f.window.game().pairsFound(), 12);
    }

    void announcementsFollowTheGame()
    {
        Fixture f;
        f.window.show();
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        const QStringList &said = *f.listen();
        // With no game running the time key must still answer, so that the player knows it was
        // heard.
        QTest::keyClick(&f.window, Qt::Key_F2);
        QCOMPARE(said, QStringList{"No game running."});

        f.click("durationOption40");
        f.click("playButton");
        QTest::mouseClick(f.card(1), Qt::LeftButton);
        QTest::mouseClick(f.card(13), Qt::LeftButton);
        QTest::mouseClick(f.card(2), Qt::LeftButton);
        QTest::mouseClick(f.card(3), Qt::LeftButton);
        QCOMPARE(said, (QStringList{"No game running.", "Game started: 40 seconds.", "Card 1 picked.",
                                    "Card 13 picked. Pair found: bell, 1 of 12.", "Card 2 picked.", "Card 3 picked."}));
        // A pick is said once its sound has ended, never before or in its way.
        QCOMPARE(f.sound.saidAtSound.size(), 4);
        // Two announcements come before the first sound: the answer to F2 and the start of the
        // game. Each later sound must find exactly one more, the one for the pick before it, which
        // gives 2, 3, 4 and 5.
        for (qsizetype i = 0; i < 4; ++i)
            QCOMPARE(f.sound.saidAtSound[i].size(), 2 + i);

        // Time running low, then the time key, then the end.
        const qsizetype before = said.size();
        // From 40 seconds, 29 ticks leave 11. On the way the count passes 30, which is said once,
        // and the warning at 10 must not have come yet.
        for (int k = 0; k < 29; ++k)
            f.window.game().tick();
        QCOMPARE(said.mid(before), QStringList{"30 seconds left."});
        f.window.game().tick();
        QCOMPARE(said.mid(before), (QStringList{"30 seconds left.", "10 seconds left."}));
        QTest::keyClick(&f.window, Qt::Key_F2);
        QCOMPARE(said.last(), QStringLiteral("10 seconds left, 1 of 12 pairs found."));
        // Ten ticks bring the count to 0, and the eleventh ends the game. No further warning is
        // said on the way.
        for (int k = 0; k < 11; ++k)
            f.window.game().tick();
        QCOMPARE(said.last(), QStringLiteral("Time is up: 1 of 12 pairs found."));
        // Four announcements since `before`: 30 seconds, 10 seconds, the answer to F2 and the end.
        QCOMPARE(said.size(), before + 4);
    }

    void theEndIsSaid_data()
    {
        QTest::addColumn<QString>("records"); // "": none; "folder": a folder in its place
        QTest::addColumn<bool>("win");
        QTest::addColumn<QString>("words");
        // Ten wins in 0 seconds fill the table. The new win also takes 0 seconds, so this row
        // shows that an equal time does not push out an older one.
        QString slow;
        for (int i = 0; i < 10; ++i)
            slow += QStringLiteral(" 0 Segundos - Ana\r\n");
        QTest::newRow("first place")
            << QString() << true
            << "Card 24 picked. Pair found: fanfare, 12 of 12. You won in 0 seconds, place 1 in the records.";
        QTest::newRow("too slow for the records")
            << slow << true
            << "Card 24 picked. Pair found: fanfare, 12 of 12. You won in 0 seconds, not fast enough for the records.";
        QTest::newRow("not saved")
            << "folder" << true
            << "Card 24 picked. Pair found: fanfare, 12 of 12. You won in 0 seconds, but your time "
               "could not be saved in the records.";
        QTest::newRow("given up") << QString() << false << "Game ended: 1 of 12 pairs found.";
    }

    void theEndIsSaid()
    {
        QFETCH(QString, records);
        QFETCH(bool, win);
        QFETCH(QString, words);
        Fixture f;
        // The file or folder has to stand there before the game is won, since the words about the
        // record depend on how reading and saving go.
        if (records == QLatin1String("folder"))
            QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("soni.dat")));
        else if (!records.isEmpty())
            QVERIFY(TestSupport::writeFile(f.records.path(), records.toUtf8()));
        const QStringList &said = *f.listen();
        f.window.game().startGame();
        // Card n pairs with card n + 12. No event loop runs: a message box for a record
        // not saved would wait in the queue, after what is said.
        for (int n = 1; n <= (win ? 12 : 1); ++n) {
            f.window.game().pickCard(n);
            f.window.game().pickCard(n + 12);
        }
        // One pair has been found by now, so giving up must report 1 of 12.
        if (!win)
            f.window.game().giveUp();
        QCOMPARE(said.last(), words);
    }

    void anAnnouncementIsANotificationThatShowsNothing()
    {
        Fixture f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        const QImage before = f.window.grab().toImage();
        auto *announcer = f.window.findChild<Announcer *>();
        announcer->say(QStringLiteral("A long message that would show if it were anywhere on screen"));
        // Lets pending events run before the second grab, so that a change in the picture would
        // have had its chance to show.
        QCoreApplication::processEvents();
        QCOMPARE(f.window.grab().toImage(), before);
        int notifications = 0;
        for (AnnouncementLabel *label : f.window.findChildren<AnnouncementLabel *>()) {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(label);
            QCOMPARE(a->role(), QAccessible::Notification);
            // The label counts as visible to Qt while the two grabs are identical: it must exist
            // for a screen reader without painting anything. Labels that are hidden or have no
            // text are not counted, and exactly one must carry the message.
            if (label->isVisible() && !label->text().isEmpty()) {
                ++notifications;
                QCOMPARE(a->text(QAccessible::Name), label->text());
            }
        }
        QCOMPARE(notifications, 1);
    }

    // A game of turns has no clock: the durations are greyed, and say why.
    void theDurationsAreGreyedInAGameOfTurns_data()
    {
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<int>("computer"); // ComputerLevel
        QTest::addColumn<bool>("turns");
        QTest::newRow("alone") << QStringList{} << int(ComputerLevel::Off) << false;
        QTest::newRow("two players") << QStringList{"Luis"} << int(ComputerLevel::Off) << true;
        QTest::newRow("against the computer") << QStringList{} << int(ComputerLevel::Hard) << true;
        // Two other players, the one at the keyboard and the computer make four seats.
        QTest::newRow("four seats") << QStringList{"Luis", "Bea"} << int(ComputerLevel::Easy) << true;
    }

    void theDurationsAreGreyedInAGameOfTurns()
    {
        QFETCH(QStringList, others);
        QFETCH(int, computer);
        QFETCH(bool, turns);
        Fixture f;
        f.game.setPlayers(others, ComputerLevel(computer));
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // The tooltip gives the reason only while the buttons are disabled. With a single player
        // it must be empty.
        const QString why = turns ? QStringLiteral("Players taking turns play with no clock.") : QString();
        for (const int seconds : Game::Durations) {
            auto *option = f.child<QRadioButton>(QStringLiteral("durationOption%1").arg(seconds));
            QCOMPARE(option->isEnabled(), !turns);
            QCOMPARE(option->toolTip(), why);
        }
        // The number of seats is the other players, one for the player and one more if the
        // computer plays. Alone, that sum would be 1, but no seat label shows unless turns are
        // taken.
        for (int i = 1; i <= Game::MaxSeats; ++i)
            QCOMPARE(f.child<QLabel>(QStringLiteral("seatLabel%1").arg(i))->isVisible(),
                     turns && i <= int(others.size()) + 1 + (computer ? 1 : 0));
    }

    // The seats and their pairs show in the bar's row, the one playing marked by a sign and by
    // type, and said to a screen reader; they stay after the end, with the winner above.
    void theSeatsShowTheirPairsAndWhoPlays()
    {
        Fixture f;
        f.game.setName(QStringLiteral("Ana"));
        f.game.setPlayers({QStringLiteral("Luis")}, ComputerLevel::Off);
        f.game.setPairs(3); // cards n and n + 3 are a pair
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        f.click("playButton");
        // In a game of turns the label counts up, so one tick makes it read "1".
        f.game.tick();
        QCOMPARE(f.barEnd(387), 0); // no clock, so no bar under the seats
        QCOMPARE(f.child<QLabel>("secondsLabel")->text(), QStringLiteral("1"));
        auto seat = [&](int i) { return f.child<QLabel>(QStringLiteral("seatLabel%1").arg(i)); };
        // Text, whether it is marked as playing, and what a screen reader hears.
        auto shows = [&](int i, const QString &text, bool playing, const QString &said) {
            QCOMPARE(seat(i)->text(), text);
            QCOMPARE(seat(i)->font().underline(), playing);
            QCOMPARE(seat(i)->font().bold(), playing);
            QCOMPARE(QAccessible::queryAccessibleInterface(seat(i))->text(QAccessible::Name), said);
        };
        shows(1, QStringLiteral("\u25B6 Ana 0"), true, QStringLiteral("Ana, pairs: 0, playing now"));
        shows(2, QStringLiteral("Luis 0"), false, QStringLiteral("Luis, pairs: 0"));
        QVERIFY(!seat(3)->isVisible());
        // In the free room of the bar's row: clear of the notice, the time and the cards.
        for (int i = 1; i <= 2; ++i) {
            QVERIFY(seat(i)->isVisible());
            QVERIFY(QRect(QPoint(0, 0), Layout::Client).contains(seat(i)->geometry()));
            QVERIFY(!seat(i)->geometry().intersects(f.child<QLabel>("noticeLabel")->geometry()));
            QVERIFY(!seat(i)->geometry().intersects(f.child<QLabel>("secondsLabel")->geometry()));
            QVERIFY(!seat(i)->geometry().intersects(f.card(24)->geometry()));
        }

        // Cards 1 and 4 are a pair, so Ana keeps the turn. Cards 2 and 3 are not, and the turn
        // passes to Luis.
        for (const int n : {1, 4, 2, 3}) // Ana finds a pair, then misses
            QTest::mouseClick(f.card(n), Qt::LeftButton);
        shows(1, QStringLiteral("Ana 1"), false, QStringLiteral("Ana, pairs: 1"));
        shows(2, QStringLiteral("\u25B6 Luis 0"), true, QStringLiteral("Luis, pairs: 0, playing now"));

        // Finding a pair lets Luis go on, so he takes both remaining pairs in one turn and the
        // game ends 1 to 2.
        for (const int n : {2, 5, 3, 6}) // Luis finds the last two
            QTest::mouseClick(f.card(n), Qt::LeftButton);
        auto *summary = f.child<QLabel>("endSummary");
        QVERIFY(summary->isVisible());
        QCOMPARE(summary->text(), QStringLiteral("Luis wins!\nScore: Ana 1, Luis 2."));
        // After the end nobody is playing, so both seats keep their scores but lose the sign, the
        // underline and the bold type.
        shows(1, QStringLiteral("Ana 1"), false, QStringLiteral("Ana, pairs: 1"));
        shows(2, QStringLiteral("Luis 2"), false, QStringLiteral("Luis, pairs: 2"));
        // A game of turns enters nothing in the records of its board.
        QVERIFY(!QFile::exists(f.records.forBoard(3).path()));
        f.click("playButton");
        QVERIFY(!summary->isVisible());
        shows(1, QStringLiteral("\u25B6 Ana 0"), true, QStringLiteral("Ana, pairs: 0, playing now"));
    }

    // The end names the winner, those who tie, or that it was ended, with every seat's pairs.
    void theEndOfAGameOfTurns_data()
    {
        QTest::addColumn<QList<int>>("picks"); // on 6 pairs, cards n and n + 6
        QTest::addColumn<QString>("summary");
        // Ana finds 1 and 7, then misses with 2 and 3. Luis takes the other five pairs in a row,
        // so Bea never has a turn but still appears in the score.
        QTest::newRow("a winner") << QList<int>{1, 7, 2, 3, 2, 8, 3, 9, 4, 10, 5, 11, 6, 12}
                                  << "Luis wins!\nScore: Ana 1, Luis 5, Bea 0.";
        // Ana finds two pairs and misses with 3 and 4, Luis finds two and misses with 5 and 6, and
        // Bea takes the last two.
        QTest::newRow("a tie") << QList<int>{1, 7, 2, 8, 3, 4, 3, 9, 4, 10, 5, 6, 5, 11, 6, 12}
                               << "A tie between Ana, Luis and Bea.\nScore: Ana 2, Luis 2, Bea 2.";
        // Ana is ahead when the game is ended, yet no winner is named: a lead in an unfinished
        // game is not a win.
        QTest::newRow("ended before the last pair")
            << QList<int>{1, 7, 2, 3, -1} << "Game ended.\nScore: Ana 1, Luis 0, Bea 0.";
    }

    void theEndOfAGameOfTurns()
    {
        QFETCH(QList<int>, picks); // -1: End
        QFETCH(QString, summary);
        Fixture f;
        f.game.setName(QStringLiteral("Ana"));
        f.game.setPlayers({QStringLiteral("Luis"), QStringLiteral("Bea")}, ComputerLevel::Off);
        f.game.setPairs(6);
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        f.click("playButton");
        for (const int n : picks) {
            if (n < 0)
                f.click("endButton");
            else
                QTest::mouseClick(f.card(n), Qt::LeftButton);
        }
        QVERIFY(!f.game.isRunning());
        QVERIFY(f.child<QLabel>("endSummary")->isVisible());
        QCOMPARE(f.child<QLabel>("endSummary")->text(), summary);
    }

    // While the computer plays, clicks and keys on the cards do nothing, not even later: a
    // click held back by its last sound arrives right after it, and is dropped too.
    void theCardsTakeNothingWhileTheComputerPlays()
    {
        Fixture f;
        f.game.setPlayers({}, ComputerLevel::Easy);
        f.window.show();
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.click("playButton");
        QTest::mouseClick(f.card(1), Qt::LeftButton);
        QTest::mouseClick(f.card(2), Qt::LeftButton); // a miss: the computer's turn
        QVERIFY(f.game.isComputersTurn());
        ComputerTurns *turns = &f.computerTurns;
        // Tries the mouse and both keys on one card. The focus is set first, so that the keys do
        // reach the card and are refused there.
        auto triesEveryWay = [&](int n) {
            QTest::mouseClick(f.card(n), Qt::LeftButton);
            f.card(n)->setFocus();
            QTest::keyClick(f.card(n), Qt::Key_Return);
            QTest::keyClick(f.card(n), Qt::Key_Space);
        };
        // Picks and sounds are both compared with these counts, so an attempt that only made a
        // sound would be noticed too.
        const int picksBefore = f.game.picks();
        const qsizetype soundsBefore = f.sound.played.size();
        triesEveryWay(20);
        QCOMPARE(f.game.picks(), picksBefore);
        QCOMPARE(f.sound.played.size(), soundsBefore);
        QCOMPARE(f.game.cardState(20), Game::CardState::FaceDown);

        // The computer's own two picks come at its pace, then the turn is the player's again.
        QTRY_VERIFY_WITH_TIMEOUT(!f.game.isComputersTurn() || !f.game.isRunning(), 10000);
        QVERIFY(f.game.isRunning());
        QCOMPARE(f.game.picks(), picksBefore + 2);
        // The turn is already the player's, but the cards stay closed until isPlaying() turns
        // false. Attempts made in this short time must be dropped as well.
        QVERIFY(turns->isPlaying()); // the moment after its turn
        triesEveryWay(20);
        QCOMPARE(f.game.picks(), picksBefore + 2);
        QTRY_VERIFY(!turns->isPlaying());
        QTest::mouseClick(f.card(20), Qt::LeftButton);
        // The first click after that time is accepted, and it is one pick, which shows that
        // nothing was waiting behind it.
        QCOMPARE(f.game.picks(), picksBefore + 3);
        QCOMPARE(f.game.cardState(20), Game::CardState::Picked);
    }

    void everyControlSpeaksToAScreenReader()
    {
        Fixture f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // The banners are hidden until a game ends, yet must speak when they show.
        const QStringList banners{QStringLiteral("winBanner"), QStringLiteral("timeUpBanner")};
        // Goes through the widgets themselves and not a list of names, so a control added later is
        // checked as well, provided it has an object name.
        for (QWidget *w : f.window.findChildren<QWidget *>()) {
            if (!w->isVisible() && !banners.contains(w->objectName()))
                continue;
            if (w->objectName().isEmpty())
                continue; // a control's own inner parts
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
            QVERIFY2(a, qPrintable(w->objectName()));
            QVERIFY2(!a->text(QAccessible::Name).isEmpty(), qPrintable(w->objectName()));
            QVERIFY2(a->role() != QAccessible::NoRole, qPrintable(w->objectName()));
        }
        // The interface is fetched once and asked again after each pick, so the description has to
        // follow the card's state. Cards 8 and 20 are a pair, which takes card 8 from face down
        // through picked to found.
        QAccessibleInterface *c8 = QAccessible::queryAccessibleInterface(f.card(8));
        QCOMPARE(c8->text(QAccessible::Name), QStringLiteral("Card 8, row 2, column 2"));
        QCOMPARE(c8->role(), QAccessible::Button);
        QCOMPARE(c8->text(QAccessible::Description), QStringLiteral("face down"));
        f.click("playButton");
        QTest::mouseClick(f.card(8), Qt::LeftButton);
        QCOMPARE(c8->text(QAccessible::Description), QStringLiteral("picked"));
        QTest::mouseClick(f.card(20), Qt::LeftButton);
        QCOMPARE(c8->text(QAccessible::Description), QStringLiteral("found"));
        f.window.game().tick();
        // One tick from the default 90 seconds leaves 89, and the label's accessible name must
        // carry the number, not just say what it counts.
        QVERIFY(QAccessible::queryAccessibleInterface(f.child<QLabel>("secondsLabel"))
                    ->text(QAccessible::Name)
                    .endsWith(QStringLiteral(": 89")));
        f.click("endButton");
        QCOMPARE(QAccessible::queryAccessibleInterface(f.child<QLabel>("timeUpBanner"))->text(QAccessible::Name),
                 QStringLiteral("Your time is over"));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
