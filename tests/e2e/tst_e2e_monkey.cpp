// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// Thousands of random clicks and key presses on the real program, across several games and
// in the middle of sounds. Between bursts the game must still answer: Records toggles its
// window. Set ZELBO_MONKEY_SEED to replay a run.
#include "e2e.h"

#include "core/cards.h"
#include "core/game.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

using namespace e2e;

namespace {

constexpr int BudgetMs = 150'000;
constexpr int MaxEvents = 5000;
constexpr int BurstEvents = 80;
constexpr int SoundMs = 300; // the longest short sound, its latency and some slack

const QStringList Keys = [] {
    // No Tab, and no Space: Left from End skips the options (disabled in a game) to Exit,
    // and Space would press it. Return presses cards only, never a button.
    QStringList keys{"Return", "KP_Enter",  "Left",   "Right", "Up",  "Down",   "Left", "Right",   "Up",
                     "Down",   "BackSpace", "Delete", "Home",  "End", "Escape", "Menu", "shift+a", "shift+Z"};
    for (char c = 'a'; c <= 'z'; ++c)
        keys << QString(QLatin1Char(c));
    for (char c = '0'; c <= '9'; ++c)
        keys << QString(QLatin1Char(c));
    return keys;
}();

QPoint inside(QRandomGenerator &random, const QRect &r)
{
    return {r.left() + int(random.bounded(r.width())), r.top() + int(random.bounded(r.height()))};
}

} // namespace

class TestE2EMonkey : public QObject
{
    Q_OBJECT

private:
    GameProcess *m_game = nullptr;
    QPoint m_recordsAt;

    bool recordsShown() { return recordsWindowAt(X::grab(), m_recordsAt); }

    // Records flips its window within `limitMs`.
    bool toggles(int limitMs, qint64 *took)
    {
        const bool before = recordsShown();
        QElapsedTimer timer;
        timer.start();
        m_game->clickAt(Layout::Records);
        const bool toggled = pollUntil([&] { return recordsShown() != before; }, limitMs, 20);
        *took = timer.elapsed();
        return toggled;
    }

private slots:
    void initTestCase() { NEEDS_PARTS(Part::Display); }

    void randomInputsNeverStopTheGame()
    {
        bool fixed = false;
        const quint32 seed = qgetenv("ZELBO_MONKEY_SEED").toUInt(&fixed);
        QRandomGenerator random(fixed ? seed : QRandomGenerator::system()->generate());
        const quint32 used = fixed ? seed : random.generate();
        random.seed(used);
        qInfo("seed %u (ZELBO_MONKEY_SEED=%u replays this run)", used, used);

        GameFolder folder(GameFolder::Sounds::Short);
        QVERIFY(folder.isValid());
        QVERIFY(writeFile(folder.records(), tableBytes(seededRecordLines())));
        GameProcess game({.program = folder.program(), .audioFile = folder.file(QStringLiteral("out.raw"))});
        m_game = &game;
        QVERIFY2(game.start(), qPrintable(game.lastError()));
        m_recordsAt = game.origin() + QPoint(Layout::Client.width(), 0);
        const QRect client(QPoint(0, 0), Layout::Client);
        const QRect exitZone = Layout::Exit.adjusted(-3, -3, 3, 3);
        // Records is left to the checks, so that a flip of its window is their own doing.
        const QRect recordsZone = Layout::Records.adjusted(-3, -3, 3, 3);
        // Options opens a modal window: the main window rightly takes no click while it is up,
        // so the checks could not tell a game that stopped answering from one that waits.
        const QRect optionsZone = Layout::Options.adjusted(-3, -3, 3, 3);

        QElapsedTimer clock;
        clock.start();
        int events = 0, bursts = 0, gamesSeen = 0, slowest = 0;
        bool wasPlaying = false;
        while (clock.elapsed() < BudgetMs && events < MaxEvents) {
            // One burst: a single xdotool run, so events arrive faster than a player's.
            QStringList args;
            int soundEvents = 0;
            for (int i = 0; i < BurstEvents; ++i, ++events) {
                const int kind = int(random.bounded(100));
                if (kind < 55) {
                    QPoint p;
                    const int where = int(random.bounded(100));
                    if (where < 45) {
                        p = inside(random, Layout::card(1 + int(random.bounded(Cards::Count))));
                        ++soundEvents;
                    } else if (where < 55) {
                        p = inside(random, Layout::Play);
                    } else if (where < 60) {
                        p = inside(random, Layout::End);
                    } else if (where < 70) {
                        p = inside(random, Layout::option(int(random.bounded(quint32(Game::Durations.size())))));
                    } else if (where < 76) {
                        p = inside(random, Layout::NameBox);
                    } else {
                        do
                            p = inside(random, client);
                        while (exitZone.contains(p) || recordsZone.contains(p) || optionsZone.contains(p));
                    }
                    const QPoint s = game.toScreen(p);
                    const int button = random.bounded(100) < 88 ? 1 : random.bounded(2) ? 2 : 3;
                    args << "mousemove" << QString::number(s.x()) << QString::number(s.y()) << "click";
                    if (random.bounded(100) < 10)
                        args << "--repeat"
                             << "2"
                             << "--delay"
                             << "40";
                    else
                        args << "--delay"
                             << "0"; // xdotool waits 100 ms after a click otherwise
                    args << QString::number(button);
                } else {
                    const QString &key = Keys[int(random.bounded(Keys.size()))];
                    soundEvents += key == "Return" || key == "KP_Enter";
                    args << "key" << key;
                }
                args << "sleep" << QString::number(random.bounded(20) / 1000.0, 'f', 3);
            }
            QString error;
            QVERIFY2(run(QStringLiteral("xdotool"), args, nullptr, &error), qPrintable(error));
            ++bursts;

            const QString where =
                QStringLiteral("after burst %1 (%2 events, seed %3)").arg(bursts).arg(events).arg(used);
            QVERIFY2(game.isRunning(), qPrintable(where + ": the game is gone\n" + game.output()));
            // Close a context menu left open, then Records must answer: at first behind what
            // the burst queued, then within a second.
            X::keys({"Escape"});
            qint64 took = 0;
            if (!toggles(2000 + SoundMs * soundEvents, &took)) {
                const QString shot = QDir::temp().filePath(QStringLiteral("zelbo-monkey-%1.png").arg(used));
                X::grab().save(shot);
                qInfo("%s", qPrintable(game.output()));
                QFAIL(qPrintable(where + ": Records did not answer; the screen is in " + shot));
            }
            QVERIFY2(toggles(1000, &took), qPrintable(where + QStringLiteral(": Records took %1 ms").arg(took)));
            slowest = std::max(slowest, int(took));

            const bool playing = barEnd(game.shot()) > 0;
            gamesSeen += playing && !wasPlaying;
            wasPlaying = playing;
        }
        qInfo("%d events in %d bursts over %.0f s; %d games seen running; slowest idle answer %d ms", events, bursts,
              double(clock.elapsed()) / 1000.0, gamesSeen, slowest);
        QVERIFY(events >= 1000);
        // Play is clicked a few times in every burst: a monkey that never got a game going,
        // or never a second one after the first ended, tested little.
        QVERIFY2(gamesSeen >= 2,
                 qPrintable(QStringLiteral("%1 games seen running (seed %2)").arg(gamesSeen).arg(used)));
        // Each answer was already held to a second, burst by burst.
        QCOMPARE_LE(slowest, 1000);

        game.stop();
        QStringList lines;
        QString why;
        QVERIFY2(recordLines(readFile(folder.records()), &lines, &why), qPrintable(why));
    }
};

QTEST_MAIN(TestE2EMonkey)
#include "tst_e2e_monkey.moc"
