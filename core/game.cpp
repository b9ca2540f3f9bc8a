#include "game.h"

#include "core/recordsfile.h"
#include "sound/cardsound.h"

#include <algorithm>
#include <utility>

Game::Game(CardSound &sound, Canvas &canvas, RecordsFile &records, Uniform uniform)
    : m_sound(sound)
    , m_canvas(canvas)
    , m_records(records)
    , m_uniform(std::move(uniform))
{
}

void Game::setName(const QString &name)
{
    m_controls.name = name;
}

void Game::selectOption(int option)
{
    if (m_controls.optionsEnabled && option >= 0 && option < 4)
        m_controls.option = option;
}

void Game::fill(int x1, int y1, int x2, int y2, std::uint32_t rgb)
{
    m_canvas.fillRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), rgb);
}

void Game::Bempezar_Click()
{
    if (!m_controls.playEnabled) // never over a running game
        return;
    m_controls.startPromptVisible = false;
    if (m_controls.name.isEmpty())
        m_controls.name = QStringLiteral("Anonimo");
    m_controls.nameEnabled = false;
    m_controls.endEnabled = true;
    m_controls.winBannerVisible = false;
    m_controls.timeUpBannerVisible = false;
    m_controls.playEnabled = false;
    m_state.Tiempo = Durations[m_controls.option];
    m_state.Xi = 3 * m_state.Tiempo;
    m_controls.optionsEnabled = false;
    m_state.Puntos = 0;
    m_state.X = m_state.Xi;
    m_controls.clockRunning = true;
    fill(0, BarTop, m_state.Xi, BarBottom, BarColour);
    m_state.Juego = 1;
    m_state.Son = dealCards(m_uniform);
    m_sound.holdDevice(true);
}

void Game::CardClick(int n)
{
    if (n < 1 || n > 24 || !m_controls.cardEnabled[n - 1]) // a locked card takes no pick
        return;
    if (m_state.Juego == 1)
        m_controls.cardMarked[n - 1] = true;
    m_state.Ultimo = n;
    PickCard(m_state.Son[n - 1]);
}

void Game::PickCard(int value)
{
    if (m_state.Juego != 0)
        m_sound.PlayCardSound(value);
    if (m_state.Juego == 1) {
        m_state.Pri = value;
        m_state.Juego = 2;
    } else if (m_state.Juego == 2) {
        m_state.Juego = 1;
        if (value == m_state.Pri - 12 || value == m_state.Pri + 12) {
            LockLastCard();
            LockMarkedCards();
        }
        CoverAllCards();
    }
}

void Game::LockLastCard()
{
    if (m_state.Ultimo >= 1 && m_state.Ultimo <= 24)
        m_controls.cardEnabled[m_state.Ultimo - 1] = false;
}

void Game::LockMarkedCards()
{
    for (int n = 0; n < 24; ++n) {
        if (m_controls.cardMarked[n])
            m_controls.cardEnabled[n] = false;
    }
    ++m_state.Puntos;
    if (m_state.Puntos == 12)
        WinGame();
}

void Game::CoverAllCards()
{
    m_controls.cardMarked.fill(false);
}

void Game::EnableAllCards()
{
    m_controls.cardEnabled.fill(true);
}

void Game::endGame(bool won)
{
    fill(0, BarTop, 450, BarBottom, WindowColour);
    m_controls.clockRunning = false;
    m_controls.timeText = QStringLiteral("0");
    m_state.Juego = 0;
    (won ? m_controls.winBannerVisible : m_controls.timeUpBannerVisible) = true;
    m_controls.endEnabled = false;
    m_controls.playEnabled = true;
    m_controls.startPromptVisible = true;
    m_controls.optionsEnabled = true;
    CoverAllCards();
    EnableAllCards();
    m_sound.holdDevice(false);
}

void Game::TimeUp()
{
    endGame(false);
}

void Game::WinGame()
{
    endGame(true);

    const int elapsed = Durations[m_controls.option] - m_state.Tiempo;
    m_state.Tabla = m_records.read();
    Records::placeLine(m_state.Tabla, Records::recordLine(elapsed, m_controls.name));
    QString error;
    if (!m_records.write(m_state.Tabla, &error))
        m_saveError = error.isEmpty() ? QStringLiteral("unknown error") : error;
}

void Game::BRecome_Click()
{
    if (!m_controls.endEnabled)
        return;
    m_controls.nameEnabled = true;
    CoverAllCards();
    EnableAllCards();
    TimeUp();
}

void Game::Timer1_Timer()
{
    if (!m_controls.clockRunning) // a tick that was queued before the game ended
        return;
    fill(m_state.Xi, BarTop, m_state.X - 3, 397, WindowColour);
    m_state.X -= 3;
    if (m_state.X < 0) {
        TimeUp();
        return;
    }
    --m_state.Tiempo;
    m_controls.timeText = QString::number(m_state.Tiempo);
}

QString Game::takeSaveError()
{
    return std::exchange(m_saveError, QString());
}
