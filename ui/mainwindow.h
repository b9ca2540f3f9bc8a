// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "core/game.h"
#include "core/recordkeeper.h"
#include "helpwindow.h"

#include <QPointer>
#include <QWidget>

#include <array>

class Announcer;
class CardButton;
class ComputerTurns;
class Narrator;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class RecordsWindow;
class SoundSets;

// The main window: the board, the start controls and the clock's count and bar. It forwards
// the player's input to the game and shows what the game says; it keeps no game state of its
// own. After each change it has shown, `narrator` tells it; `computerTurns` says when the
// players' picks are taken. `soundSets`, when given, are offered in the options window.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    MainWindow(Game &game, const RecordKeeper &records, Narrator &narrator, ComputerTurns &computerTurns,
               SoundSets *soundSets = nullptr, QWidget *parent = nullptr);
    ~MainWindow() override;

    Game &game() { return m_game; }
    const Game &game() const { return m_game; }
    RecordsWindow *recordsWindow() const;
    HelpWindow *helpWindow() const;
    // What the help tells of where files are kept; a folder left empty is the records' own.
    void setHelpFolders(const HelpWindow::Folders &folders);
    void showHelp();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The controls, by the part of the window they stand in.
    void buildControls();
    void buildCaptions();
    void buildClockRow();
    void buildNameBox();
    void buildRecordsButton();
    void buildDurations();
    void buildGameButtons();
    void buildBoard();
    void buildBanners();
    void orderTabs();
    QRadioButton *durationOption(int seconds) const;

    // What the game says, by the same parts; showGame shows them all.
    void showGame();
    void showCards();
    void showBoard();
    void showStartControls();
    void showDurations();
    void showEnding();
    void showSeats();
    void showClock();
    void showEndSummary();
    void showBanner(QLabel *banner, const QString &picture, bool visible);
    void toggleRecordsWindow();
    void reportRecordNotSaved(RecordKeeper::Fault fault, const QString &reason);

    Game &m_game;
    const RecordsFile &m_records;
    SoundSets *m_soundSets = nullptr;
    QPointer<RecordsWindow> m_recordsWindow;
    QPointer<HelpWindow> m_helpWindow;
    HelpWindow::Folders m_helpFolders;
    int m_barPaintedFor = 0;     // seconds left; only a changed bar is repainted
    Board m_boardShown{0, 1, 1}; // the cards stand for this board

    Announcer *m_announcer = nullptr;
    Narrator *m_narrator;           // never null: handed in
    ComputerTurns *m_computerTurns; // never null: handed in

    QLabel *m_startPrompt = nullptr;
    QLabel *m_timeLabel = nullptr;
    QLineEdit *m_nameEdit = nullptr;
    QPushButton *m_playButton = nullptr;
    QPushButton *m_endButton = nullptr;
    QPushButton *m_optionsButton = nullptr;
    QPushButton *m_recordsButton = nullptr;
    QPushButton *m_exitButton = nullptr;
    QLabel *m_winBanner = nullptr;
    QLabel *m_timeUpBanner = nullptr;
    QLabel *m_endSummary = nullptr;
    std::array<QRadioButton *, Game::Durations.size()> m_durationOptions{};
    std::array<CardButton *, Cards::Count> m_cards{};
    std::array<QLabel *, Game::MaxSeats> m_seatLabels{};
};
