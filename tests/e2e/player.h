// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once
// The real program run on the display, and a player with a perfect memory for what it heard.

#include "measure/ear.h"
#include "ui/layout.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <array>
#include <functional>
#include <vector>

namespace e2e {

// The ear and the sounds it knows are the bench's too.
using measure::deviceSamples;
using measure::Ear;
using measure::Samples;
using measure::soundsIn;
using measure::wavFile;
using measure::writeShortSounds;

// The ordinary user a game runs as when the tests run as root.
constexpr int Nobody = 65534;

// A copy of the program and its sounds in a folder of its own, so its records are its own.
class GameFolder
{
public:
    enum class Sounds { Built, Short };
    explicit GameFolder(Sounds sounds = Sounds::Built);
    bool isValid() const { return m_valid; }
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }
    QString program() const { return file(QStringLiteral("zelbo")); }
    QString records() const { return file(QStringLiteral("soni.dat")); }

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};

// One run of the real program on the display.
class GameProcess
{
public:
    struct Options
    {
        QString program = {};
        QString audioFile = {};                // empty: SDL's disk driver not set up
        QStringList env = {};                  // NAME=value, added last
        double scale = 1;                      // QT_SCALE_FACTOR
        bool asOtherUser = false;              // as "nobody" when run by root
        std::function<void()> childSetup = {}; // runs in the child before exec
    };
    explicit GameProcess(Options options);
    ~GameProcess();

    // Starts the program and waits until its window is on screen and painted.
    bool start(int timeoutMs = 30000);
    bool isRunning() const;
    qint64 pid() const { return m_process.processId(); }
    void stop();
    QString output() const; // what the program printed, for diagnostics

    qulonglong window() const { return m_window; }
    QPoint origin() const { return m_origin; } // the client area's top left on screen
    double scale() const { return m_options.scale; }
    QPoint toScreen(QPoint client) const;

    void click(QPoint client, int button = 1);
    void clickAt(const QRect &rect) { click(rect.center()); }
    void clickCard(int n, const Board &board = Boards::Full) { clickAt(Layout::card(n, board)); }
    // Keyboard input goes where the pointer is (no window manager): rest it on the window.
    void pointAtWindow();

    QImage shot() const; // the client area, null on failure
    // Polls the screen until `ok` holds for the client area; the last shot is kept.
    bool waitFor(const std::function<bool(const QImage &)> &ok, int timeoutMs, QImage *last = nullptr) const;

    const QString &lastError() const { return m_error; }

private:
    Options m_options;
    // The game's settings, unless the test gives its own: no game sees another's choices.
    QTemporaryDir m_config;
    QProcess m_process;
    qulonglong m_window = 0;
    QPoint m_origin;
    QString m_error;
    mutable QByteArray m_output;
};

// Chooses duration option 0..3, presses Play and waits until the full bar shows.
bool startPlay(GameProcess &game, int option = 2);
// Types `name` into the name box, over what was there.
void typeName(GameProcess &game, const QString &name);
// Options opens its window, the pointer resting on its margin so that keys go there; `shown`
// gets what it shows once it has settled. False if no window came.
bool openOptions(GameProcess &game, QImage *shown);
// Return closes the options window; false if it stays.
bool closeOptions(const GameProcess &game);
// Waits until each found card of the board shows greyed, the card `marked` (if any) marked
// and every other card face down; false, and what the cards show, if that takes over 3 s.
bool showsFound(const GameProcess &game, const std::array<bool, 24> &found, int marked = 0,
                const Board &board = Boards::Full);
// The keys that move the focus on the board's grid, which wraps, from card `from` to `to`.
QStringList arrowsBetween(int from, int to, const Board &board = Boards::Full);

// --- playing by ear --------------------------------------------------------------------

// Plays a game on `board` to its last pair with a perfect memory for what it has heard: a
// known pair first; else an unheard card, then its partner if heard, else another unheard card.
class PerfectEar
{
public:
    using PickCard = std::function<void(int card)>;
    // After each pair of picks: the cards it thinks are found; false stops the game.
    using Check = std::function<bool(const std::array<bool, 24> &found)>;

    PerfectEar(Ear &ear, PickCard pick, const Board &board = Boards::Full)
        : m_ear(ear)
        , m_pick(std::move(pick))
        , m_board(board)
    {
    }
    void setCheck(Check check) { m_check = std::move(check); }
    // Right after the first pick of each pair is made: the output size once the screen
    // showed what it should, or -1. The sound must still have been playing then.
    void setWhilePlaying(std::function<qint64(int card)> f) { m_whilePlaying = std::move(f); }
    // After the first pick of each pair, once its sound has played: false stops the game.
    void setAfterFirstPick(std::function<bool(int card, const std::array<bool, 24> &found)> f)
    {
        m_afterFirst = std::move(f);
    }
    // Before the last pick of the game (for reading the clock just before it ends).
    void setBeforeLastPick(std::function<void()> f) { m_beforeLast = std::move(f); }

    // Plays until the board's pairs are all found; false with lastError() on anything unexpected.
    bool playToWin(int maxPicks = 200);

    int picks() const { return m_picks; }
    const std::array<int, 24> &heard() const { return m_heard; }
    const QString &lastError() const { return m_error; }
    // Keys heard, in order (for checking which sounds came out).
    const std::vector<int> &log() const { return m_log; }

private:
    int pickAndHear(int card, bool first = false);

    Ear &m_ear;
    PickCard m_pick;
    Board m_board;
    Check m_check;
    std::function<void()> m_beforeLast;
    std::function<bool(int, const std::array<bool, 24> &)> m_afterFirst;
    std::function<qint64(int)> m_whilePlaying;
    std::array<int, 24> m_heard{}; // -1: not heard yet; else the sound's key
    std::array<bool, 24> m_found{};
    int m_pairs = 0;
    int m_picks = 0;
    std::vector<int> m_log;
    QString m_error;
};

} // namespace e2e
