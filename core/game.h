#pragma once

#include "deal.h"
#include "gamestate.h"

#include <QString>

#include <array>
#include <cstdint>

class CardSound;
class RecordsFile;

// Where the game draws its time bar: the window's persistent background image.
class Canvas
{
public:
    virtual ~Canvas() = default;
    // Fills x in [left, right), y in [top, bottom) with an 0xRRGGBB colour.
    virtual void fillRect(int left, int top, int right, int bottom, std::uint32_t rgb) = 0;
};

// What the window shows, as the game's procedures leave it. The window reads this after
// every event instead of keeping state of its own.
struct Controls
{
    std::array<bool, 24> cardEnabled;
    std::array<bool, 24> cardMarked{}; // shows the mark instead of the card back
    bool startPromptVisible = true;    // Label4
    QString name = QStringLiteral("Anonimo"); // Text1
    bool nameEnabled = true;
    bool playEnabled = true;           // Bempezar
    bool endEnabled = false;           // BRecome
    bool optionsEnabled = true;
    int option = 2;                    // Opt0..Opt3 selected
    bool winBannerVisible = false;     // Espec
    bool timeUpBannerVisible = false;  // Gover
    bool clockRunning = false;         // Timer1
    QString timeText;                  // Tiem

    Controls() { cardEnabled.fill(true); }
};

// The rules of a game: Play, picks and pairs, the clock, the ends and the ranking of a win.
class Game
{
public:
    static constexpr std::uint32_t WindowColour = 0x008080; // palette colour 3
    static constexpr std::uint32_t BarColour = 0x00ff00;    // palette colour 10
    static constexpr int BarTop = 380;
    static constexpr int BarBottom = 395;
    static constexpr int Durations[4] = {40, 60, 90, 120};

    Game(CardSound &sound, Canvas &canvas, RecordsFile &records, Uniform uniform);

    const GameState &state() const { return m_state; }
    const Controls &controls() const { return m_controls; }

    // Input the player gives through the name box and the duration options.
    void setName(const QString &name);
    void selectOption(int option);

    void Bempezar_Click();
    void CardClick(int n); // n = 1..24
    void BRecome_Click();
    void Timer1_Timer();

    void PickCard(int value);
    void LockLastCard();
    void LockMarkedCards();
    void CoverAllCards();
    void EnableAllCards();
    void WinGame();
    void TimeUp();

    // Why the last win's record could not be saved; empty when it was. Taken once.
    QString takeSaveError();

private:
    void endGame(bool won);
    void fill(int x1, int y1, int x2, int y2, std::uint32_t rgb);

    CardSound &m_sound;
    Canvas &m_canvas;
    RecordsFile &m_records;
    Uniform m_uniform;
    GameState m_state;
    Controls m_controls;
    QString m_saveError;
};
