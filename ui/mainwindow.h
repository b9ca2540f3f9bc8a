#pragma once

#include "core/game.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>

class Announcer;
class CardButton;
class CardSound;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class RecordsFile;
class RecordsWindow;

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

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void showGame();
    void showBanner(QLabel *banner, const QString &picture, bool visible);
    void toggleRecordsWindow();
    void reportRecordNotSaved(Game::RecordFault fault, const QString &reason);
    // What a sighted player sees change, said to a screen reader.
    void announceChanges();
    void announceTimeLeft();

    RecordsFile &m_records;
    Game m_game;
    QTimer m_clock;
    QPointer<RecordsWindow> m_recordsWindow;
    int m_barPaintedFor = 0; // seconds left; only a changed bar is repainted

    // The game as last announced.
    Announcer *m_announcer = nullptr;
    bool m_announcedRunning = false;
    int m_announcedPairs = 0;
    int m_announcedSecondsLeft = 0;
    bool m_recordNotSaved = false; // the last win's
    int m_pickToAnnounce = 0;      // a card picked, to be said after its sound

    QLabel *m_startPrompt = nullptr;
    QLabel *m_timeLabel = nullptr;
    QLineEdit *m_nameEdit = nullptr;
    QPushButton *m_playButton = nullptr;
    QPushButton *m_endButton = nullptr;
    QLabel *m_winBanner = nullptr;
    QLabel *m_timeUpBanner = nullptr;
    std::array<QRadioButton *, Game::Durations.size()> m_durationOptions{};
    std::array<CardButton *, Cards::Count> m_cards{};
};
