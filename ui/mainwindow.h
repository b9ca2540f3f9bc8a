#pragma once

#include "core/game.h"
#include "sound/cardsound.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>

class CardButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class RecordsFile;
class RecordsWindow;

// The main window: the board, the start controls and the clock display. It forwards
// every event to the game and then shows what the game's controls say.
class MainWindow : public QWidget, private Canvas
{
    Q_OBJECT

public:
    MainWindow(CardSound &sound, RecordsFile &records, Uniform uniform, QWidget *parent = nullptr);
    ~MainWindow() override;

    const Game &game() const { return m_game; }
    RecordsWindow *recordsWindow() const;
    const QImage &background() const;

    void Bempezar_Click();
    void BRecome_Click();
    void Brecords_Click();
    void BSalir_Click();
    void CardClick(int n);
    void Timer1_Timer();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Puts the picked card's mark on screen before the sound blocks the thread.
    class ShownFirst : public CardSound
    {
    public:
        ShownFirst(MainWindow &window, CardSound &sound) : m_window(window), m_sound(sound) {}
        void PlayCardSound(int value) override;
        void holdDevice(bool hold) override { m_sound.holdDevice(hold); }

    private:
        MainWindow &m_window;
        CardSound &m_sound;
    };

    void fillRect(int left, int top, int right, int bottom, std::uint32_t rgb) override;
    void buildControls();
    void showState();
    void showBanner(QLabel *banner, const QString &picture, bool visible);
    void reportSaveError(const QString &error);

    ShownFirst m_shownFirst;
    RecordsFile &m_records;
    Game m_game;
    mutable QImage m_background; // made at the first drawing or look
    QTimer m_timer;
    QPointer<RecordsWindow> m_recordsWindow;

    QLabel *m_label4 = nullptr;
    QLabel *m_tiem = nullptr;
    QLineEdit *m_text1 = nullptr;
    QPushButton *m_bempezar = nullptr;
    QPushButton *m_brecome = nullptr;
    QLabel *m_espec = nullptr;
    QLabel *m_gover = nullptr;
    std::array<QRadioButton *, 4> m_options{};
    std::array<CardButton *, 24> m_cards{};
};
