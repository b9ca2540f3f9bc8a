// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "core/game.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>

class Announcer;
class CardButton;
class CardSound;
class HelpWindow;
class Narrator;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class RecordsFile;
class RecordsWindow;
class SettingsFile;
class SoundSets;

// The main window: the board, the start controls and the clock. It forwards the player's
// input to the game and shows what the game says; it keeps no game state of its own.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    MainWindow(CardSound &sound, RecordsFile &records, Uniform uniform, QWidget *parent = nullptr);
    ~MainWindow() override;

    Game &game() { return m_game; }
    const Game &game() const { return m_game; }
    RecordsWindow *recordsWindow() const;
    HelpWindow *helpWindow() const;
    // Where the player's own sound files go, for the help; the records' folder if unset.
    void setOwnSoundsFolder(const QString &folder);
    void showHelp();
    // The sound sets the options offer; before keepChoicesIn, which then keeps their choice too.
    void offerSoundSets(SoundSets &sets);
    // Starts from the choices `settings` holds, and keeps there those of each game started.
    void keepChoicesIn(const SettingsFile &settings);

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void showGame();
    void showBoard();
    void showBanner(QLabel *banner, const QString &picture, bool visible);
    void toggleRecordsWindow();
    void reportRecordNotSaved(Game::RecordFault fault, const QString &reason);

    RecordsFile &m_records;
    Game m_game;
    SoundSets *m_soundSets = nullptr;
    QTimer m_clock;
    QPointer<RecordsWindow> m_recordsWindow;
    QPointer<HelpWindow> m_helpWindow;
    QString m_ownSoundsFolder;
    QString m_settingsPath;
    int m_barPaintedFor = 0; // seconds left; only a changed bar is repainted
    Board m_boardShown{0, 1, 1}; // the cards stand for this board

    Announcer *m_announcer = nullptr;
    Narrator *m_narrator = nullptr;

    QLabel *m_startPrompt = nullptr;
    QLabel *m_timeLabel = nullptr;
    QLineEdit *m_nameEdit = nullptr;
    QPushButton *m_playButton = nullptr;
    QPushButton *m_endButton = nullptr;
    QPushButton *m_optionsButton = nullptr;
    QLabel *m_winBanner = nullptr;
    QLabel *m_timeUpBanner = nullptr;
    std::array<QRadioButton *, Game::Durations.size()> m_durationOptions{};
    std::array<CardButton *, Cards::Count> m_cards{};
};
