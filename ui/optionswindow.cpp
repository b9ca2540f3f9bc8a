// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "optionswindow.h"

#include "announcer.h"
#include "core/game.h"
#include "core/playername.h"
#include "namevalidator.h"
#include "soundpreview.h"
#include "fonts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QDir>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <utility>

// Shows the game's settings and passes each change on at once, so closing the dialog has nothing
// to save or undo. The constructor builds a box for each subject from the current values and then
// lays them out in columns. A change to who plays goes through choosePlayers into the game and
// back to the controls through showPlayers; a change of sounds goes through choose into the sound
// sets and back through showSets. With null sound sets the sound box is not built, and its
// preview, labels and buttons stay unused, so code shared with the other boxes must check
// m_preview first.
OptionsWindow::OptionsWindow(Game &game, SoundSets *sets, Announcer &announcer, QWidget *parent)
    : QDialog(parent)
    , m_game(game)
    , m_sets(sets)
    , m_announcer(announcer)
{
    setObjectName(QStringLiteral("optionsWindow"));
    setWindowTitle(QStringLiteral("Options / Opciones"));
    setFont(sansFont(9, true));

    // Tab walks the boxes in the order they are built.
    QWidget *boards = buildBoardChoice();
    QWidget *placements = buildPlacementChoice();
    QWidget *time = buildTimeChoice();
    QWidget *buttons = buildButtons();
    // Closing stops any sound still to come.
    connect(this, &QDialog::finished, this, [this] {
        // Runs however the dialog ends, since accept and reject both send finished. The preview
        // exists only when there are sound sets.
        if (m_preview)
            m_preview->stop();
    });
    QWidget *players = buildPlayersChoice();
    QWidget *sounds = sets ? buildSoundChoice(*sets) : nullptr;
    layOut({boards, placements, time}, {players, sounds}, buttons);

    // Puts the keyboard on the present choice. Nothing is ticked if the game's board is not one of
    // Boards::All, and the focus is then left as it is.
    if (QAbstractButton *chosen = m_boardOptions->checkedButton())
        chosen->setFocus();
}

QWidget *OptionsWindow::buildBoardChoice()
{
    auto *box = new QGroupBox(tr("Board"), this);
    box->setObjectName(QStringLiteral("boardChoice"));
    auto *boxLayout = new QVBoxLayout(box);
    m_boardOptions = new QButtonGroup(box);
    for (const Board &board : Boards::All) {
        auto *option = new QRadioButton(tr("%1 pairs (%2 × %3)").arg(board.pairs).arg(board.columns).arg(board.rows),
                                        box);
        option->setObjectName(QStringLiteral("pairs%1").arg(board.pairs));
        option->setChecked(board == m_game.board());
        // The number of pairs serves as the button's id, so a click can go straight to
        // Game::setPairs: the option for 12 pairs sends 12. This needs boards that differ in their
        // pairs.
        m_boardOptions->addButton(option, board.pairs);
        boxLayout->addWidget(option);
    }
    // idClicked answers the user's clicks and not setChecked, so ticking the current board above
    // changes nothing in the game.
    connect(m_boardOptions, &QButtonGroup::idClicked, &m_game, &Game::setPairs);
    return box;
}

QWidget *OptionsWindow::buildPlacementChoice()
{
    // Where the cards are heard: a player on headphones hears each card from its column.
    auto *box = new QGroupBox(tr("Where the sounds are heard"), this);
    box->setObjectName(QStringLiteral("placementChoice"));
    auto *boxLayout = new QVBoxLayout(box);
    auto *group = new QButtonGroup(box);
    const std::array<std::pair<Placement, QString>, 2> placementOptions{{
        {Placement::Columns, QStringLiteral("placeColumns")},
        {Placement::Centre, QStringLiteral("placeCentre")},
    }};
    for (const auto &[placement, name] : placementOptions) {
        const bool columns = placement == Placement::Columns;
        auto *option = new QRadioButton(columns ? tr("left to right") : tr("centred"), box);
        option->setObjectName(name);
        option->setAccessibleName(option->text());
        option->setAccessibleDescription(
            columns ? tr("Each card is heard from its column, the first on the left and the last on the right")
                    : tr("Every card is heard alike in both ears"));
        option->setChecked(placement == m_game.placement());
        // The id is the placement's own enum value, which the connection below casts back; the
        // order of the options does not matter.
        group->addButton(option, int(placement));
        boxLayout->addWidget(option);
    }
    connect(group, &QButtonGroup::idClicked, &m_game,
            [this](int placement) { m_game.setPlacement(Placement(placement)); });
    return box;
}

QWidget *OptionsWindow::buildTimeChoice()
{
    // Beside the four durations on the main window; choosing one of them there ends it, and
    // so does unticking it here, back to the duration a first game has.
    auto *box = new QGroupBox(tr("Time to play"), this);
    box->setObjectName(QStringLiteral("timeChoice"));
    auto *noLimit = new QCheckBox(tr("no limit"), box);
    noLimit->setObjectName(QStringLiteral("noLimit"));
    // Ticked before the connection is made, so showing the setting does not send it to the game as
    // a change.
    noLimit->setChecked(m_game.duration() == Game::NoLimit);
    // The earlier duration is not remembered: ticking and then unticking gives DefaultDuration,
    // whatever had been chosen on the main window before.
    connect(noLimit, &QCheckBox::toggled, &m_game,
            [this](bool on) { m_game.setDuration(on ? Game::NoLimit : Game::DefaultDuration); });
    (new QVBoxLayout(box))->addWidget(noLimit);
    return box;
}

QWidget *OptionsWindow::buildButtons()
{
    auto *buttons = new QDialogButtonBox(this);
    // The button has the accept role, so it closes the dialog through accept and does not pass
    // through reject, which may stop a preview and stay open.
    QPushButton *close = buttons->addButton(tr("Close"), QDialogButtonBox::AcceptRole);
    close->setObjectName(QStringLiteral("closeOptions"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    return buttons;
}

void OptionsWindow::layOut(const QList<QWidget *> &left, const QList<QWidget *> &right, QWidget *buttons)
{
    // Two columns, so the window fits a small screen: the board and the sounds' place and time
    // on the left; who plays and the sounds on the right.
    auto *columns = new QHBoxLayout;
    for (const QList<QWidget *> &boxes : {left, right}) {
        auto *column = new QVBoxLayout;
        for (QWidget *box : boxes) {
            // The sound box is null when there are no sound sets, and is left out of its column.
            if (box)
                column->addWidget(box);
        }
        // Takes up the spare height at the bottom, so the boxes of the shorter column stay
        // together at the top.
        column->addStretch();
        columns->addLayout(column);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);
    // Ties the dialog to the size its contents ask for: it grows when the problems label appears,
    // shrinks when that is hidden, and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Builds the box in an order that showSets depends on: the options, the folder label, the listen
// button and the preview must exist before its first call, as it reads or writes all of them.
QWidget *OptionsWindow::buildSoundChoice(SoundSets &sets)
{
    auto *box = new QGroupBox(tr("Sounds"), this);
    box->setObjectName(QStringLiteral("soundChoice"));
    auto *boxLayout = new QVBoxLayout(box);
    auto *group = new QButtonGroup(box);
    const std::array<QString, 4> captions{tr("Classic"), tr("Notes"), tr("Instruments"), tr("My sounds")};
    const std::array<QString, 4> names{QStringLiteral("classicSounds"), QStringLiteral("noteSounds"),
                                       QStringLiteral("instrumentSounds"), QStringLiteral("folderSounds")};
    // The index doubles as the SoundSet::Kind, here and in showSets, so the captions and object
    // names above must stand in the order of that enum.
    for (std::size_t kind = 0; kind < m_setOptions.size(); ++kind) {
        auto *option = new QRadioButton(captions[kind], box);
        option->setObjectName(names[kind]);
        group->addButton(option, int(kind));
        boxLayout->addWidget(option);
        m_setOptions[kind] = option;
    }
    // Only the folder kind carries a path, the folder the player chose earlier; the other kinds go
    // with an empty one.
    connect(group, &QButtonGroup::idClicked, this, [this](int kind) {
        choose({SoundSet::Kind(kind), kind == int(SoundSet::Kind::Folder) ? m_sets->playerFolder() : QString()});
    });

    m_folderLabel = new QLabel(box);
    m_folderLabel->setObjectName(QStringLiteral("soundFolder"));
    // A path is shown as it is written, not searched for markup.
    m_folderLabel->setTextFormat(Qt::PlainText);
    m_folderLabel->setIndent(20);
    boxLayout->addWidget(m_folderLabel);

    auto *chooseButton = new QPushButton(tr("Choose folder…"), box);
    chooseButton->setObjectName(QStringLiteral("chooseSoundFolder"));
    connect(chooseButton, &QPushButton::clicked, this, &OptionsWindow::chooseFolder);
    m_listenButton = new QPushButton(box);
    m_listenButton->setObjectName(QStringLiteral("listen"));
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(chooseButton);
    buttonRow->addWidget(m_listenButton);
    boxLayout->addLayout(buttonRow);

    // Selectable, so the keyboard reaches it and a screen reader reads it out.
    m_problems = new QLabel(box);
    m_problems->setObjectName(QStringLiteral("soundProblems"));
    m_problems->setTextFormat(Qt::PlainText);
    m_problems->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Must follow the interaction flags: setting those gives the label a focus policy of its own,
    // which would leave it out of the Tab order.
    m_problems->setFocusPolicy(Qt::StrongFocus);
    m_problems->setWordWrap(true);
    m_problems->hide();
    boxLayout->addWidget(m_problems);

    m_preview = new SoundPreview(sets.cardSound(), this);
    // One button both starts and stops. Its caption is not changed here but in showSets, when the
    // preview reports a change.
    connect(m_listenButton, &QPushButton::clicked, this,
            [this] { m_preview->isPlaying() ? m_preview->stop() : m_preview->start(); });
    // Says the name of the sound in the set chosen at that moment, so the listener knows which one
    // is heard.
    connect(m_preview, &SoundPreview::announced, this,
            [this](int number) { m_announcer.say(m_sets->chosen().soundName(number)); });
    connect(m_preview, &SoundPreview::changed, this, &OptionsWindow::showSets);
    connect(&sets, &SoundSets::changed, this, &OptionsWindow::showSets);

    // Fills the box for the first time; later calls come from the signals above and from choose.
    showSets();
    // A folder that went bad since it was chosen is named each time the window opens.
    if (const QList<SoundFileProblem> problems = sets.problems(); !problems.isEmpty())
        showProblems(tr("These sounds of %1 cannot be played; their cards play the alert instead:")
                         .arg(QDir::toNativeSeparators(sets.chosen().folder)),
                     problems);
    return box;
}

QWidget *OptionsWindow::buildPlayersChoice()
{
    auto *box = new QGroupBox(tr("Who plays"), this);
    box->setObjectName(QStringLiteral("playersChoice"));
    auto *form = new QFormLayout(box);

    m_playerCount = new QSpinBox(box);
    m_playerCount->setObjectName(QStringLiteral("playerCount"));
    m_playerCount->setRange(1, Game::MaxSeats);
    // The first player is not among the others, so two other players make a count of 3. The range
    // is set before the value because a spin box forces its value into the range it has.
    m_playerCount->setValue(1 + int(m_game.otherPlayers().size()));
    m_playerCount->setAccessibleName(tr("Players"));
    form->addRow(tr("&Players:"), m_playerCount);

    // The first player is the main window's name.
    for (std::size_t i = 0; i < m_playerNames.size(); ++i) {
        // The array leaves out the first player, so index 0 belongs to player 2, and a player's
        // box is found at player - 2.
        const int player = int(i) + 2;
        auto *edit = new QLineEdit(box);
        edit->setObjectName(QStringLiteral("playerName%1").arg(player));
        edit->setValidator(new NameValidator(edit));
        edit->setAccessibleName(tr("Name of player %1").arg(player));
        if (i < std::size_t(m_game.otherPlayers().size()))
            edit->setText(m_game.otherPlayers()[qsizetype(i)]);
        // Listens to the user's typing alone. The names filled in by code below do not trigger it,
        // so the game gets one finished list instead of a call for each name.
        connect(edit, &QLineEdit::textEdited, this, &OptionsWindow::choosePlayers);
        form->addRow(tr("Player %1:").arg(player), edit);
        m_playerNames[i] = edit;
    }

    m_computerLevel = new QComboBox(box);
    m_computerLevel->setObjectName(QStringLiteral("computerLevel"));
    m_computerLevel->addItems({tr("off"), tr("easy"), tr("medium"), tr("hard")}); // by ComputerLevel
    // Set before the signals are connected further down, so building the box does not send the
    // players back to the game.
    m_computerLevel->setCurrentIndex(int(m_game.computerLevel()));
    m_computerLevel->setAccessibleName(tr("Computer"));
    form->addRow(tr("&Computer:"), m_computerLevel);

    connect(m_playerCount, &QSpinBox::valueChanged, this, [this](int count) {
        // A new seat comes with a name, so that it plays.
        for (int player = 2; player <= count; ++player) {
            QLineEdit *edit = m_playerNames[std::size_t(player - 2)];
            // Fills only empty boxes, so a typed name stays. Lowering the count leaves the names
            // in their boxes, and raising it again brings them back.
            if (edit->text().isEmpty())
                edit->setText(PlayerName::clean(tr("Player %1").arg(player)));
        }
        choosePlayers();
    });
    connect(m_computerLevel, &QComboBox::currentIndexChanged, this, &OptionsWindow::choosePlayers);
    showPlayers();
    return box;
}

// Sends the whole list again after any change to the count, a name or the level. With a count of
// 3, the boxes of players 2 and 3 are sent; with a count of 1, the list is empty.
void OptionsWindow::choosePlayers()
{
    QStringList others;
    for (int player = 2; player <= m_playerCount->value(); ++player)
        others << m_playerNames[std::size_t(player - 2)]->text();
    m_game.setPlayers(others, ComputerLevel(m_computerLevel->currentIndex()));
    // The count and the level limit each other, so the controls are adjusted after each change.
    showPlayers();
}

void OptionsWindow::showPlayers()
{
    // At most MaxSeats in all: the computer's seat is one of them.
    const bool computer = m_computerLevel->currentIndex() != int(ComputerLevel::Off);
    // With 4 seats, a playing computer leaves at most 3 for people. From the other side, 4 people
    // switch the level list off below. Between them, the user cannot ask for more than MaxSeats.
    m_playerCount->setMaximum(Game::MaxSeats - (computer ? 1 : 0));
    const bool full = m_playerCount->value() == Game::MaxSeats;
    // A full count means the level is off, as the maximum would otherwise be one lower. The list
    // is therefore not locked while the computer plays, and it can still be switched off.
    m_computerLevel->setEnabled(!full);
    m_computerLevel->setToolTip(
        full ? tr("At most %1 seats: with fewer players, the computer can play too.").arg(Game::MaxSeats) : QString());
    // Index 0 is player 2, so a count of 2 opens the first box alone and a count of 1 closes them
    // all.
    for (std::size_t i = 0; i < m_playerNames.size(); ++i)
        m_playerNames[i]->setEnabled(int(i) + 2 <= m_playerCount->value());
}

// Can be reached only from the button in the sound box, so the preview and the sound sets exist
// here.
void OptionsWindow::chooseFolder()
{
    // Stopped first, or the preview would go on sounding behind the folder dialog.
    m_preview->stop();
    const QString folder = QFileDialog::getExistingDirectory(
        this, tr("Choose a folder with the sounds 01.dat to 12.dat"), m_sets->playerFolder());
    // Cancelling gives an empty path, and the present sounds then stay.
    if (!folder.isEmpty())
        choose(SoundSet::folderAt(folder));
}

// Has three outcomes: the set is taken as it is, it is taken with some sounds cut short, or it is
// refused because files cannot be played. Problems decide a refusal; cut sounds alone bring just a
// notice.
void OptionsWindow::choose(const SoundSet &set)
{
    // The preview belongs to the set chosen so far, so it ends before the change.
    m_preview->stop();
    QStringList cut;
    const QList<SoundFileProblem> problems = m_sets->choose(set, &cut);
    if (problems.isEmpty() && cut.isEmpty()) {
        // Clears away the message an earlier choice may have left.
        m_problems->hide();
    } else if (problems.isEmpty()) {
        // Said once, as the folder is taken: each pick of these cards then plays what it plays.
        const QString notice = tr("Only the first %1 seconds of these sounds play: %2.")
                                   .arg(SoundFileLimits::MaxSeconds)
                                   .arg(cut.join(QStringLiteral(", ")));
        m_problems->setText(notice);
        m_problems->show();
        m_announcer.say(notice);
    } else {
        showProblems(tr("The folder %1 was not taken, and the sounds stay as they were. "
                        "These of its files cannot be played:")
                         .arg(QDir::toNativeSeparators(set.folder)),
                     problems);
        // Speaks just the number of bad files; their names and reasons stand in the label, which
        // can be read at leisure.
        m_announcer.say(tr("Folder not taken: %n sound(s) cannot be played.", nullptr, int(problems.size())));
    }
    showSets(); // a refused folder leaves the option on the set still chosen
}

// Brings the box in line with the sound sets and the preview. It runs whenever either reports a
// change, and since setChecked sends no idClicked, it does not lead back into choose.
void OptionsWindow::showSets()
{
    const SoundSet &chosen = m_sets->chosen();
    for (std::size_t kind = 0; kind < m_setOptions.size(); ++kind)
        m_setOptions[kind]->setChecked(SoundSet::Kind(kind) == chosen.kind);
    const QString folder = m_sets->playerFolder();
    // Without a known folder there is nothing for this option to play, so it opens once a folder
    // has been taken.
    m_setOptions[std::size_t(SoundSet::Kind::Folder)]->setEnabled(!folder.isEmpty());
    m_folderLabel->setText(folder.isEmpty() ? tr("(no folder chosen yet)") : QDir::toNativeSeparators(folder));
    // The caption names what the next press will do, matching the test made in the button's own
    // connection.
    m_listenButton->setText(m_preview->isPlaying() ? tr("Stop") : tr("Listen"));
}

// Puts the heading on the first line and one file with its reason on each line after it, replacing
// the message shown before. The caller chooses the heading, since the same list serves a refused
// folder and one that has gone bad.
void OptionsWindow::showProblems(const QString &heading, const QList<SoundFileProblem> &problems)
{
    QStringList lines{heading};
    for (const SoundFileProblem &problem : problems)
        lines << tr("%1: %2").arg(QDir::toNativeSeparators(problem.fileName), problem.reason);
    m_problems->setText(lines.join(u'\n'));
    m_problems->show();
}

// Escape comes here, and so does the title bar's close button. While a preview plays, the first
// press stops the sound and keeps the dialog open; the next one closes it.
void OptionsWindow::reject()
{
    if (m_preview && m_preview->isPlaying()) {
        m_preview->stop();
        return;
    }
    QDialog::reject();
}
