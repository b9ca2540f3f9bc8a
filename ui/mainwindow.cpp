// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "mainwindow.h"

#include "announcer.h"
#include "cardbutton.h"
#include "core/computerturns.h"
#include "core/narrator.h"
#include "core/recordkeeper.h"
#include "core/soundsets.h"
#include "captions.h"
#include "helpwindow.h"
#include "layout.h"
#include "namevalidator.h"
#include "optionswindow.h"
#include "pictures.h"
#include "recordswindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

#include <algorithm>

namespace {

// Builds the main window's controls once, then keeps them in step with the Game. A click or a
// typed name goes to the Game, to a child window or to the narrator; the Game answers with its
// changed signal, and showGame copies the new state into the widgets part by part before the
// narrator speaks. The build methods fill the pointers and arrays that the show methods read
// without a null check, so building must be finished before the first showGame. The clock's bar is
// no widget: showClock notes its length in m_barPaintedFor and paintEvent draws from that.
void setColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    // Starting from the widget's present palette keeps the roles set earlier, so two calls in a
    // row, for Window and then WindowText, both hold.
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

// Takes the text apart from the caption, which gives just the font here: the seconds and seat
// labels start empty, and the notice is translated first. The window, as parent, owns the label.
QLabel *addLabel(QWidget *window, const QString &name, const QRect &rect, const QString &text,
                 const Captions::Caption &caption, const QColor &colour)
{
    auto *label = new QLabel(text, window);
    label->setObjectName(name);
    label->setGeometry(rect);
    label->setFont(caption.font());
    setColour(label, QPalette::WindowText, colour);
    return label;
}

QPushButton *addButton(QWidget *window, const QString &name, const QRect &rect, const Captions::Caption &caption)
{
    auto *button = new QPushButton(caption.text, window);
    button->setObjectName(name);
    button->setGeometry(rect);
    button->setFont(caption.font());
    button->setAutoDefault(false);
    setColour(button, QPalette::Button, Colours::ButtonFace);
    return button;
}

} // namespace

// The game, the narrator and the computer's turns are borrowed, not owned, and are used for as
// long as the window lives, so they must outlive it. The sound sets may be null.
MainWindow::MainWindow(Game &game, const RecordKeeper &records, Narrator &narrator, ComputerTurns &computerTurns,
                       SoundSets *soundSets, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_game(game)
    , m_records(records.records())
    , m_soundSets(soundSets)
    , m_narrator(&narrator)
    , m_computerTurns(&computerTurns)
{
    // Drawn while the controls are built; at the sizes Qt's X11 back end draws a scalable
    // window icon at.
    Pictures::BackgroundIcon icon(Pictures::WindowIcon, {16, 32, 64, 128});
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Zelbo !!"));
    setGeometry(QRect(Layout::ScreenPlace, Layout::Client));
    setFixedSize(Layout::Client);
    // paintEvent fills the background itself.
    setAutoFillBackground(false);

    // showGame reaches straight into the controls, so the game must not emit changed before
    // buildControls below has run.
    connect(&m_game, &Game::changed, this, &MainWindow::showGame);
    // Its labels lie under the opaque header, which hides them.
    m_announcer = new Announcer(this, QRect(Layout::Header.topLeft(), QSize(1, 1)));
    // Told by showGame, once a change is on screen.
    connect(m_narrator, &Narrator::announce, m_announcer, &Announcer::say);
    // The message box follows the words; after the click that won has returned, not in the middle of it.
    connect(&records, &RecordKeeper::notSaved, this, &MainWindow::reportRecordNotSaved, Qt::QueuedConnection);

    // The order matters: showGame needs the controls, and Play can take the focus only once
    // showGame has enabled it. showGame is called by hand here because no change has been
    // signalled yet.
    buildControls();
    showGame();
    m_playButton->setFocus();

    // F2 is free everywhere in the window: typing, Tab, Space, Enter and the arrows are taken.
    auto *timeKey = new QShortcut(QKeySequence(Qt::Key_F2), this);
    // A QShortcut answers whichever control of the window has the focus, so the keys need no
    // handling in the name box or the cards.
    connect(timeKey, &QShortcut::activated, m_narrator, &Narrator::tellTimeLeft);
    auto *helpKey = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(helpKey, &QShortcut::activated, this, &MainWindow::showHelp);
    setWindowIcon(icon.take());
}

// Nothing is freed by hand: the controls are children of the window, and QWidget's destructor
// deletes them.
MainWindow::~MainWindow() = default;

// Null until the records button has first been used; the QPointer also falls back to null when
// toggleRecordsWindow deletes the window for another board.
RecordsWindow *MainWindow::recordsWindow() const
{
    return m_recordsWindow;
}

void MainWindow::buildControls()
{
    // Each lies over those built before it, and a screen reader meets them in this order.
    buildCaptions();
    buildClockRow();
    buildNameBox();
    buildRecordsButton();
    buildDurations();
    buildGameButtons();
    buildBoard();
    buildBanners();
    // Must come last, since it strings together buttons, cards and options that the calls above
    // create.
    orderTabs();
}

void MainWindow::buildCaptions()
{
    // Labels lie lowest, right above the background.
    auto *nameLabel = addLabel(this, QStringLiteral("nameLabel"), Layout::NameLabel, Captions::NameLabel.text,
                               Captions::NameLabel, Qt::black);
    nameLabel->setAlignment(Qt::AlignCenter);

    // Kept in a member, unlike the other captions, because showStartControls hides it while a game
    // runs.
    m_startPrompt = addLabel(this, QStringLiteral("startPrompt"), Layout::StartPrompt, Captions::StartPrompt.text,
                             Captions::StartPrompt, palette().color(QPalette::HighlightedText));

    auto *header = addLabel(this, QStringLiteral("headerLabel"), Layout::Header, Captions::Header.text,
                            Captions::Header, Qt::black);
    header->setContentsMargins(4, 0, 0, 0);
    // Auto-fill is what makes the Window colour set next appear. Without it the label would be
    // see-through, and what lies beneath the header would show.
    header->setAutoFillBackground(true);
    setColour(header, QPalette::Window, Colours::ButtonFace);

    auto *notice = addLabel(this, QStringLiteral("noticeLabel"), Layout::Notice, tr(Captions::Notice.text.data()),
                            Captions::Notice, Colours::Notice);
    notice->setAutoFillBackground(true);
    setColour(notice, QPalette::Window, Colours::Window);
}

// Makes a label for each possible seat at once and hides it, so showSeats has only to fill and
// show labels, not create them. Object names count from 1 while the array counts from 0:
// seatLabel1 is m_seatLabels[0].
void MainWindow::buildClockRow()
{
    const QColor highlightText = palette().color(QPalette::HighlightedText);
    m_timeLabel = addLabel(this, QStringLiteral("secondsLabel"), Layout::TimeLabel, QString(), Captions::Seconds,
                           highlightText);
    for (int i = 0; i < Game::MaxSeats; ++i) {
        QLabel *seat = addLabel(this, QStringLiteral("seatLabel%1").arg(i + 1), Layout::seat(i), QString(),
                                Captions::Seat, highlightText);
        // Seats carry names the players typed. As plain text, a name with markup in it is shown
        // letter for letter instead of being read as formatting.
        seat->setTextFormat(Qt::PlainText);
        seat->hide();
        m_seatLabels[std::size_t(i)] = seat;
    }
}

void MainWindow::buildNameBox()
{
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("nameEdit"));
    m_nameEdit->setGeometry(Layout::NameBox);
    m_nameEdit->setFrame(false);
    m_nameEdit->setFont(Captions::NameBox.font());
    // The validator accepts whatever it is given; its work is to rewrite the text to a fitting
    // name while it is being entered. The box is its parent and owns it.
    m_nameEdit->setValidator(new NameValidator(m_nameEdit));
    m_nameEdit->setAccessibleName(Captions::NameLabel.text); // what its label says
    setColour(m_nameEdit, QPalette::Base, Colours::NameBox);
    // textEdited fires for the user's edits and not for setText, so when showStartControls writes
    // the game's name into the box, it does not come back to the game as a new name.
    connect(m_nameEdit, &QLineEdit::textEdited, &m_game, &Game::setName);
}

void MainWindow::buildRecordsButton()
{
    m_recordsButton = addButton(this, QStringLiteral("recordsButton"), Layout::Records, Captions::Records);
    connect(m_recordsButton, &QPushButton::clicked, this, &MainWindow::toggleRecordsWindow);
}

void MainWindow::buildDurations()
{
    // A plain widget, not a QFrame: Qt reports a QFrame as a window of its own, and a screen
    // reader then keeps quiet about the options in it, as if they were in another window.
    auto *optionsFrame = new QWidget(this);
    optionsFrame->setObjectName(QStringLiteral("durationGroup"));
    optionsFrame->setGeometry(Layout::OptionsFrame);
    optionsFrame->setAccessibleName(tr("Time to play"));
    optionsFrame->setAutoFillBackground(true);
    setColour(optionsFrame, QPalette::Window, palette().color(QPalette::Button));
    for (std::size_t i = 0; i < Game::Durations.size(); ++i) {
        const int seconds = Game::Durations[i];
        // The options share one parent, and radio buttons with the same parent exclude one another
        // by default. No button group is needed, but showDurations has to work around this to
        // clear them all.
        auto *option = new QRadioButton(QString(Captions::DurationOption.text).arg(seconds), optionsFrame);
        option->setObjectName(QStringLiteral("durationOption%1").arg(seconds));
        // The caption stays as drawn; a screen reader says it in the player's language.
        option->setAccessibleName(tr("%1 Seconds", "a duration's option, as a screen reader says it").arg(seconds));
        // Layout gives window coordinates, but a child is placed relative to its parent, so the
        // frame's corner is subtracted. For example, in a frame at (100, 50), an option at (110,
        // 60) would go to (10, 10).
        option->setGeometry(Layout::option(int(i)).translated(-Layout::OptionsFrame.topLeft()));
        option->setFont(Captions::DurationOption.font());
        option->setAutoFillBackground(true);
        setColour(option, QPalette::Window, Colours::ButtonFace);
        setColour(option, QPalette::WindowText, Colours::OptionText);
        // clicked is not sent by setChecked, so showDurations can tick an option without setting
        // the duration again.
        connect(option, &QRadioButton::clicked, this, [this, seconds] { m_game.setDuration(seconds); });
        // The index is the same as in Game::Durations; durationOption and showDurations both
        // depend on that match.
        m_durationOptions[i] = option;
    }
}

// Play and End go straight to the game, with no change to the controls here: the buttons are
// enabled or disabled when the game's changed signal reaches showStartControls.
void MainWindow::buildGameButtons()
{
    m_playButton = addButton(this, QStringLiteral("playButton"), Layout::Play, Captions::Play);
    connect(m_playButton, &QPushButton::clicked, &m_game, &Game::startGame);
    m_endButton = addButton(this, QStringLiteral("endButton"), Layout::End, Captions::End);
    connect(m_endButton, &QPushButton::clicked, &m_game, &Game::giveUp);
    m_exitButton = addButton(this, QStringLiteral("exitButton"), Layout::Exit, Captions::Exit);
    m_optionsButton = addButton(this, QStringLiteral("optionsButton"), Layout::Options, Captions::Options);
    connect(m_optionsButton, &QPushButton::clicked, this, [this] {
        // exec runs its own event loop until the dialog closes, so the dialog can live on the
        // stack, and game changes made in it still reach showGame meanwhile. With null sound sets
        // the dialog leaves out its sound choice.
        OptionsWindow options(m_game, m_soundSets, *m_announcer, this);
        options.exec();
    });
    // At once: no close events, nothing written.
    connect(m_exitButton, &QPushButton::clicked, this, [] { QCoreApplication::exit(0); });
}

// Creates the full number of cards once, whatever the board; showBoard later places them and hides
// those the board does not use. Card numbers start at 1, so card n is kept at index n - 1.
void MainWindow::buildBoard()
{
    for (int n = 1; n <= Cards::Count; ++n) {
        auto *card = new CardButton(n, this);
        setColour(card, QPalette::Button, Colours::ButtonFace);
        // Nothing the players do while the computer plays reaches the cards, nor waits for later.
        connect(card, &QAbstractButton::clicked, this, [this, n] {
            if (!m_computerTurns->isPlaying())
                m_game.pickCard(n);
        });
        // The card reports the step in columns and rows, and the board turns it into the number of
        // the card to go to. That number must lie between 1 and Cards::Count, as it is used as an
        // index after subtracting 1.
        connect(card, &CardButton::stepRequested, this, [this, n](int columns, int rows) {
            const int next = m_game.board().cardAfterStep(n, columns, rows);
            m_cards[std::size_t(next - 1)]->setFocus(Qt::TabFocusReason);
        });
        m_cards[std::size_t(n - 1)] = card;
    }
}

void MainWindow::buildBanners()
{
    // The banners lie on top of everything.
    auto banner = [this](const char *name, const QString &says) {
        auto *b = new QLabel(this);
        b->setObjectName(QLatin1String(name));
        // The banner shows a picture, which has no text for a screen reader, so the words are
        // given here.
        b->setAccessibleName(says);
        b->setGeometry(Layout::Banner);
        b->setFrameStyle(QFrame::Box | QFrame::Plain);
        b->setLineWidth(Layout::BannerFrame);
        b->hide();
        return b;
    };
    // Their pictures are drawn when they are first shown, at the end of a game.
    m_winBanner = banner("winBanner", tr("Well done!"));
    m_timeUpBanner = banner("timeUpBanner", tr("Your time is over"));
    // Created after the banners, so it lies over them: siblings made later are stacked on top.
    m_endSummary = new QLabel(this);
    m_endSummary->setObjectName(QStringLiteral("endSummary"));
    m_endSummary->setGeometry(Layout::EndSummary);
    m_endSummary->setAlignment(Qt::AlignCenter);
    m_endSummary->setFont(sansFont(12, true));
    m_endSummary->setAutoFillBackground(true);
    setColour(m_endSummary, QPalette::Window, Colours::Window);
    setColour(m_endSummary, QPalette::WindowText, palette().color(QPalette::HighlightedText));
    m_endSummary->hide();
}

// Play comes first, then the cards by number, then the rest in a fixed order that differs from the
// order of building. The durations asked for must be values of Game::Durations, since
// durationOption gives null for others.
void MainWindow::orderTabs()
{
    QList<QWidget *> order{m_playButton};
    for (CardButton *card : m_cards)
        order << card;
    order << durationOption(120) << durationOption(90) << durationOption(60) << m_exitButton << durationOption(40)
          << m_endButton << m_recordsButton << m_nameEdit << m_optionsButton;
    // Links neighbours from front to back, first with second, then second with third. Each call
    // places the second widget right after the first, so going through the list in another order
    // would break links already made.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// Finds the duration's position in Game::Durations and uses it as the index of the option, which
// buildDurations stored at the same place. A duration not in the list gives null.
QRadioButton *MainWindow::durationOption(int seconds) const
{
    const auto at = std::ranges::find(Game::Durations, seconds);
    return at == Game::Durations.end() ? nullptr : m_durationOptions[std::size_t(at - Game::Durations.begin())];
}

// Runs after every change and reads the whole state afresh, so running it twice for the same state
// is harmless. The narrator comes last, because its words and sounds should follow what can
// already be seen.
void MainWindow::showGame()
{
    showCards();
    showStartControls();
    showDurations();
    showEnding();
    showSeats();
    showClock();
    // What changed is on screen before a card's sound holds the thread: paints only that.
    QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
    m_narrator->tellChanges();
}

void MainWindow::showCards()
{
    // Placing the cards is left out while the board stays the same, as it does from pick to pick.
    // m_boardShown starts as {0, 1, 1}, so a game board with other values is placed on the first
    // call.
    if (m_game.board() != m_boardShown)
        showBoard();
    const SoundSet sounds = SoundSets::chosenIn(m_soundSets);
    for (int n = 1; n <= Cards::Count; ++n) {
        CardButton *card = m_cards[std::size_t(n - 1)];
        const Game::CardState state = m_game.cardState(n);
        // Zero means there is no sound to name, and the empty name then also clears what an
        // earlier game left on the card.
        const int sound = m_game.foundSound(n);
        card->setSoundName(sound ? sounds.soundName(sound) : QString());
        // Both flags are set every time, so a card that goes from Picked to Found loses its mark
        // as it is locked.
        card->setLocked(state == Game::CardState::Found);
        card->setMarked(state == Game::CardState::Picked);
    }
}

void MainWindow::showStartControls()
{
    const bool running = m_game.isRunning();
    m_startPrompt->setVisible(!running);
    // While the player types, the game already has the same name and the box is left alone;
    // setText would throw the cursor to the end. The text is replaced only when the game holds a
    // different name.
    if (m_nameEdit->text() != m_game.name())
        m_nameEdit->setText(m_game.name());
    m_nameEdit->setEnabled(m_game.isNameEditable());
    m_playButton->setEnabled(!running);
    m_endButton->setEnabled(running);
    m_optionsButton->setEnabled(!running);
}

void MainWindow::showDurations()
{
    const bool running = m_game.isRunning();
    // Families take turns at a child's pace: such a game has no clock to choose.
    const bool turns = m_game.isGameOfTurns();
    const QString noClock = turns ? tr("Players taking turns play with no clock.") : QString();
    for (std::size_t i = 0; i < Game::Durations.size(); ++i) {
        QRadioButton *option = m_durationOptions[i];
        option->setEnabled(!running && !turns);
        if (option->toolTip() != noClock)
            option->setToolTip(noClock);
        // Trace a change of duration: if the new option comes later in the list, the old one is
        // cleared on the way and the new one ticked after it; if it comes earlier, ticking it
        // clears the old one by exclusion.
        if (Game::Durations[i] == m_game.duration()) {
            option->setChecked(true);
        } else if (option->isChecked()) { // no limit: none of the four is chosen
            // Qt ignores setChecked(false) on the ticked button of an exclusive set, so exclusion
            // is lifted for the moment of clearing and then put back.
            option->setAutoExclusive(false);
            option->setChecked(false);
            option->setAutoExclusive(true);
        }
    }
}

// An ending has one value, so at most one banner shows. When a new game leaves no ending, both are
// hidden again.
void MainWindow::showEnding()
{
    showBanner(m_winBanner, Pictures::WinBanner, m_game.ending() == Game::Ending::Won);
    // Giving up shows the same banner as running out of time.
    showBanner(m_timeUpBanner, Pictures::TimeUpBanner,
               m_game.ending() == Game::Ending::TimeUp || m_game.ending() == Game::Ending::GaveUp);
    showEndSummary();
}

void MainWindow::showClock()
{
    const int shown = m_game.secondsShown();
    // A negative count means there is nothing to show and gives an empty label, while 0 is a real
    // count and is shown.
    const QString timeText = shown < 0 ? QString() : QString::number(shown);
    // A screen reader hears what the label shows, and what it means.
    const QString timeName = m_game.isTimed() ? tr("Seconds left: %1").arg(timeText)
                                              : tr("Seconds played: %1").arg(timeText);
    // The name is compared as well as the text: going from a timed game to one without a limit can
    // leave the same number on the label while its meaning changes from seconds left to seconds
    // played.
    if (m_timeLabel->text() != timeText || m_timeLabel->accessibleName() != timeName) {
        m_timeLabel->setText(timeText);
        m_timeLabel->setAccessibleName(timeName);
    }

    // A game with no clock has no bar; nor does a game of turns, whose seats stand in its row.
    const int bar = m_game.isRunning() && m_game.isTimed() ? m_game.secondsLeft() : 0;
    if (bar != m_barPaintedFor) {
        // Repaints the longer of the old and new bars. From 10 to 9 seconds the area for 10 is
        // redrawn, which wipes the end of the old bar; from 0 to 60 it is the area for 60. This
        // relies on a longer bar covering a shorter one.
        update(Layout::bar(std::max(bar, m_barPaintedFor)));
        // update only asks for a repaint, which comes later, so paintEvent already finds the new
        // length here.
        m_barPaintedFor = bar;
    }
}

void MainWindow::showBoard()
{
    const Board &board = m_game.board();
    for (CardButton *card : m_cards) {
        card->placeOn(board);
        // On a board of 24 cards, for example, cards 1 to 24 are shown and those from 25 on are
        // hidden.
        card->setVisible(card->number() <= board.cards());
    }
    setAccessibleDescription(tr("Find the %1 pairs of cards by their sounds. "
                                "Press F2 at any time for the seconds left and the pairs found. "
                                "Press F1 for how to play.")
                                 .arg(board.pairs));
    // Noted at the end so that showCards leaves the cards in place until the game's board differs
    // again.
    m_boardShown = board;
}

void MainWindow::showSeats()
{
    const std::vector<Game::Seat> &seats = m_game.seats();
    // A lone player gets no seat label.
    const bool shown = seats.size() > 1;
    for (int i = 0; i < Game::MaxSeats; ++i) {
        QLabel *label = m_seatLabels[std::size_t(i)];
        const bool filled = shown && i < int(seats.size());
        if (filled) {
            const int pairs = seats[std::size_t(i)].pairs;
            const QString name = m_game.seatName(i);
            // Marked by a sign and by type, not by colour alone.
            const bool current = m_game.isRunning() && i == m_game.currentSeat();
            // Player 2 with 3 pairs reads "Player 2 3", with the sign in front while it is that
            // seat's turn.
            const QString text =
                QStringLiteral("%1%2 %3").arg(current ? QStringLiteral("\u25B6 ") : QString(), name).arg(pairs);
            const QString said = current ? tr("%1, pairs: %2, playing now").arg(name).arg(pairs)
                                         : tr("%1, pairs: %2").arg(name).arg(pairs);
            // Comparing the text covers the font too: bold and underline depend on whose turn it
            // is, and the sign in the text changes with them.
            if (label->text() != text) {
                QFont font = Captions::Seat.font();
                font.setBold(current);
                font.setUnderline(current);
                label->setFont(font);
                label->setText(text);
            }
            if (label->accessibleName() != said)
                label->setAccessibleName(said);
        }
        // A label that is not filled keeps its old text, but hidden; it is brought up to date
        // before it is shown again.
        label->setVisible(filled);
    }
}

// One label serves two endings, a game of several seats and a lone game without a clock. Each
// branch sets place, font and wrapping anew, because the last game may have left those of the
// other kind. A lone game against the clock has no summary, just its banner.
void MainWindow::showEndSummary()
{
    const bool ended = m_game.ending() != Game::Ending::None;
    // The seats of the last game: who won, and every seat's pairs.
    if (ended && m_game.seats().size() > 1) {
        m_endSummary->setGeometry(Layout::EndOfTurns);
        m_endSummary->setFont(sansFont(10, true)); // four names and their pairs on a line
        m_endSummary->setWordWrap(true);
        m_endSummary->setText(Narrator::outcome(m_game) + u'\n' + Narrator::score(m_game));
    } else if (ended && !m_game.isTimed()) {
        m_endSummary->setGeometry(Layout::EndSummary);
        m_endSummary->setFont(sansFont(12, true));
        m_endSummary->setWordWrap(false);
        m_endSummary->setText(tr("Time played: %1 s - Picks: %2").arg(m_game.secondsPlayed()).arg(m_game.picks()));
    }
    // Shows the label in just the two cases filled above; otherwise it would bring back the text
    // of an earlier game.
    m_endSummary->setVisible(ended && (m_game.seats().size() > 1 || !m_game.isTimed()));
}

// The picture is made the first time the banner is shown and kept on the label, so later endings
// reuse it and a call to hide costs no drawing.
void MainWindow::showBanner(QLabel *banner, const QString &picture, bool visible)
{
    if (visible && banner->pixmap().isNull())
        banner->setPixmap(Pictures::pixmap(picture, Layout::BannerPicture, devicePixelRatioF()));
    banner->setVisible(visible);
}

void MainWindow::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Paints just the part that was asked for, background first and then the bar over it.
    painter.fillRect(event->rect(), QColor(Colours::Window));
    // The length comes from m_barPaintedFor, not from the game, so what is drawn agrees with the
    // area showClock marked for repainting.
    if (m_barPaintedFor > 0)
        painter.fillRect(Layout::bar(m_barPaintedFor) & event->rect(), QColor(Colours::Bar));
}

void MainWindow::toggleRecordsWindow()
{
    // The window shows the chosen board's records.
    const int pairs = m_game.board().pairs;
    // Deleting the window sets the QPointer to null, so the next step makes a new one, which
    // starts hidden and is then shown. With the records of one board open and another board
    // chosen, a single click therefore swaps the windows instead of just closing the old one.
    if (m_recordsWindow && m_recordsWindow->pairs() != pairs)
        delete m_recordsWindow;
    if (!m_recordsWindow)
        m_recordsWindow = new RecordsWindow(m_records.forBoard(pairs), this);
    m_recordsWindow->setVisible(!m_recordsWindow->isVisible());
    // The frame's geometry takes in the title bar and borders, so the records stand beside the
    // whole window, level with its top.
    const QRect frame = frameGeometry();
    m_recordsWindow->move(frame.x() + frame.width(), frame.y());
}

// Read when showHelp makes a new help window; one that is already open keeps the folders it was
// given.
void MainWindow::setHelpFolders(const HelpWindow::Folders &folders)
{
    m_helpFolders = folders;
}

void MainWindow::showHelp()
{
    if (!m_helpWindow) {
        // The folder without the file name: a records path of /data/records gives /data.
        const QString recordsFolder = QFileInfo(m_records.path()).absolutePath();
        HelpWindow::Folders folders = m_helpFolders;
        if (folders.records.isEmpty())
            folders.records = recordsFolder;
        if (folders.ownSounds.isEmpty())
            folders.ownSounds = recordsFolder;
        m_helpWindow = new HelpWindow(folders, this);
        // Closing the help deletes it and the QPointer becomes null, so the next call builds a
        // fresh window with the folders of that time.
        m_helpWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_helpWindow->show();
    // A help window that is already open may lie behind others, where show alone would change
    // nothing.
    m_helpWindow->raise();
    m_helpWindow->activateWindow();
}

// Null before the first showHelp and again once the help has been closed and deleted.
HelpWindow *MainWindow::helpWindow() const
{
    return m_helpWindow;
}

// Takes the records and help windows down with the main one. Either may not exist, hence the
// checks. The Exit button does not come this way.
void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_recordsWindow)
        m_recordsWindow->close();
    if (m_helpWindow)
        m_helpWindow->close();
    event->accept();
}

// Reached through a queued connection, so the box, which waits for an answer in its own event
// loop, does not hold up the code that tried to save.
void MainWindow::reportRecordNotSaved(RecordKeeper::Fault fault, const QString &reason)
{
    const QString what = fault == RecordKeeper::Fault::CouldNotRead
                             ? tr("The records could not be read, so your time was not saved.")
                             : tr("Your time could not be saved in the records.");
    // The board is the one just won on: it cannot change before this box is shown.
    const QString path = m_records.forBoard(m_game.board().pairs).path();
    // Passing all three texts to one arg call fills the places in a single pass, so a percent sign
    // and digit inside the path or the reason are not taken for another place to fill.
    QMessageBox::warning(this, windowTitle(), QStringLiteral("%1\n\n%2: %3").arg(what, path, reason));
}
