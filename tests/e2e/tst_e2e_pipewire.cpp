// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// The game heard through a desktop's sound server, as a player hears it: a private PipeWire
// with its PulseAudio front, SDL choosing its driver itself or forced to pulseaudio or
// pipewire. Whole games won from the recording of a null sink; the output switched, the
// server restarted and no server at all, mid-game.
#include "e2e.h"
#include "measure/soundserver.h"
#include "core/board.h"
#include "measure/probelog.h"
#include "measure/statistics.h"
#include "sound/loudness.h"
#include "sound/panlaw.h"
#include "sound/pipewiredevice.h"
#include "sound/cardsoundplayer.h"
#include "sound/deviceformat.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <map>

using namespace e2e;
using namespace std::chrono;
using measure::median;
using measure::SoundServer;
using measure::SteadyTime;
using measure::RecordingClock;

namespace {

double ms(steady_clock::duration d)
{
    return duration<double, std::milli>(d).count();
}

// When the game's main thread looked up a key: the probe key sent after each pick is
// looked up only once the pick has returned.
std::vector<SteadyTime> keyLookups(const QString &probeLog)
{
    measure::ProbeLog log(probeLog.toStdString());
    std::vector<SteadyTime> out;
    for (const measure::ProbeLine &line : log.lines())
        if (line.kind == "xkb")
            out.push_back(measure::steadyTime(line.t));
    return out;
}

std::optional<SteadyTime> firstAfter(const std::vector<SteadyTime> &times, SteadyTime t)
{
    for (SteadyTime x : times)
        if (x > t)
            return x;
    return std::nullopt;
}

// A card clicked, when, and where its sound lies in the recording.
struct TimedPick
{
    int card = 0;
    SteadyTime clickedAt;
    qint64 start = -1; // in the recording, bytes
    qint64 end = -1;   // one past the sound file's last frame
};

// A game with the probe in it, reaching the server by itself.
struct Session
{
    explicit Session(const QString &driver, GameFolder::Sounds sounds = GameFolder::Sounds::Short,
                     SoundServer::Driver graphDriver = SoundServer::Driver::SilentSink)
        : server(graphDriver)
        , folder(sounds)
    {
        QStringList env = server.clientEnv();
        env << QStringLiteral("LD_PRELOAD=" KEYPROBE) << "ZELBO_PROBE_OUT=" + probeLog;
        // The probe goes in ahead of the sanitizer's runtime in the asan build.
        const QString asan = qEnvironmentVariable("ASAN_OPTIONS");
        env << QStringLiteral("ASAN_OPTIONS=%1%2verify_asan_link_order=0").arg(asan, asan.isEmpty() ? "" : ":");
        if (!driver.isEmpty())
            env << "SDL_AUDIODRIVER=" + driver;
        game = std::make_unique<GameProcess>(GameProcess::Options{.program = folder.program(), .env = env});
    }

    // Starts the game, lets the ear forget what came before, and presses Play.
    bool startPlaying(Ear &ear)
    {
        if (!game->start())
            return false;
        ear.skipToEnd();
        return startPlay(*game);
    }

    // Clicks a card and sends the probe key right behind it.
    void pick(int card)
    {
        picks.push_back({card, steady_clock::now()});
        game->clickCard(card);
        X::keys({"shift"}, 0);
    }
    // How long the pick took to return, from its click.
    std::optional<double> returnedAfterMs(const TimedPick &p) const
    {
        const auto at = firstAfter(keyLookups(probeLog), p.clickedAt);
        return at ? std::optional(ms(*at - p.clickedAt)) : std::nullopt;
    }

    // Until the last pick returns, or the time is up.
    std::optional<double> waitForReturn(int timeoutMs) const
    {
        std::optional<double> returned;
        (void)QTest::qWaitFor([&] { return (returned = returnedAfterMs(picks.back())).has_value(); }, timeoutMs);
        return returned;
    }

    SoundServer server;
    GameFolder folder;
    QString probeLog = folder.file(QStringLiteral("probe.log"));
    std::unique_ptr<GameProcess> game;
    std::vector<TimedPick> picks;
};

// How much louder the left channel is than the right over a stretch of a stereo recording.
double leftOverRightDb(const QByteArray &recording, qint64 from, qint64 to)
{
    double left = 0, right = 0;
    const auto *samples = reinterpret_cast<const qint16 *>(recording.constData());
    for (qint64 i = from / 2; i + 1 < to / 2 && i + 1 < recording.size() / 2; i += 2) {
        left += double(samples[i]) * samples[i];
        right += double(samples[i + 1]) * samples[i + 1];
    }
    return 10 * std::log10(left / right);
}

// Seconds the bar says have passed in a 90 s game.
int secondsGone(const GameProcess &game)
{
    return (Layout::bar(90).width() - barEnd(game.shot())) / Layout::BarPixelsPerSecond;
}

void addDriverRows()
{
    QTest::addColumn<QString>("driver");
    QTest::newRow("the game's choice") << QString();
    QTest::newRow("pulseaudio") << QStringLiteral("pulseaudio");
    QTest::newRow("pipewire") << QStringLiteral("pipewire");
}

// A sink standing still this long is a gap on a sound card: more than three of the graph's
// resting quanta (23 ms) with nothing played. What recorders writing late make of a steady
// graph stayed under 40 ms in whole games.
constexpr milliseconds AudibleStandstill{80};

// Two recordings' clocks agree to within a recorder's latency (40 ms) and a cycle or two of
// the graph; a server's hiccup breaks every stream within a few cycles of each other.
constexpr milliseconds SameMoment{250};

// Where the tone broke nearest to a moment, for a message.
QString nearestBreak(const std::vector<SteadyTime> &breaks, SteadyTime at)
{
    if (breaks.empty())
        return QStringLiteral("; the tone never broke");
    const auto nearest = *std::min_element(breaks.begin(), breaks.end(), [&](SteadyTime a, SteadyTime b) {
        return std::chrono::abs(a - at) < std::chrono::abs(b - at);
    });
    return QStringLiteral("; the tone broke %1 ms from it, nearest").arg(ms(nearest - at), 0, 'f', 0);
}

// Why the server that started can judge no game now; empty when it can.
QString serverNotReady(SoundServer &server)
{
    if (!server.controlIsWhole() && !server.controlIsWhole())
        return "the server drops buffers of its own now, not judged: " + server.lastError();
    return {};
}

// A sound that came out broken is the game's fault only if the server, in the same run,
// plays a steady tone through the same recorder whole. Why it is not judged, else empty.
QString serverBrokeItToo(SoundServer &server, const QString &why)
{
    if (server.controlIsWhole())
        return {};
    return "the server dropped buffers of its own in this run, not judged (" + why + "; control: " + server.lastError()
           + ")";
}

QString gameBrokeIt(const QString &why)
{
    return why + " (the control tone after it came through whole)";
}

// A server that does not start is a part missing; one that drops buffers of its own judges
// nothing of the game.
#define START_SERVER(s)                                                         \
    do {                                                                        \
        if (!(s).start())                                                       \
            MISSING_PART("the sound server did not start: " + (s).lastError()); \
        if (const QString notReady = serverNotReady(s); !notReady.isEmpty())    \
            QSKIP(qPrintable("skipped: " + notReady));                          \
    } while (false)

#define HEARD_WHOLE(ok, server, why)                                                                \
    do {                                                                                            \
        if (!(ok)) {                                                                                \
            const QString &heardWhy = (why);                                                        \
            if (const QString notJudged = serverBrokeItToo(server, heardWhy); !notJudged.isEmpty()) \
                QSKIP(qPrintable("skipped: " + notJudged));                                         \
            QFAIL(qPrintable(gameBrokeIt(heardWhy)));                                               \
        }                                                                                           \
    } while (false)

// A game the server broke where it broke the tone too says nothing of the game: another is
// played, so that a row gives a verdict on most runs, busy machine or not.
constexpr int WholeGamesTried = 3;

} // namespace

class TestE2EPipeWire : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        NEEDS_PARTS(Part::Display);
        if (const QString why = SoundServer::unavailable(); !why.isEmpty())
            MISSING_PART("the sound server: " + why);
    }

    void wholeGameByEar_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<int>("heldQuantum"); // frames another client holds the graph at; 0: none
        QTest::newRow("the game's choice") << QString() << 0;
        QTest::newRow("pulseaudio") << QStringLiteral("pulseaudio") << 0;
        QTest::newRow("pipewire") << QStringLiteral("pipewire") << 0;
        // A call or a music program keeps the graph at a small quantum while the game plays,
        // and the game's sink drives it, as a sound card does.
        QTest::newRow("the game's choice, the quantum held at 256, the game's sink driving") << QString() << 256;
    }
    void wholeGameByEar()
    {
        QFETCH(QString, driver);
        QFETCH(int, heldQuantum);
        QStringList notJudged;
        for (int game = 1; game <= WholeGamesTried; ++game) {
            QString why;
            playWholeGame(driver, heldQuantum, why);
            if (QTest::currentTestFailed() || why.isEmpty())
                return;
            qInfo("game %d not judged: %s", game, qPrintable(why));
            notJudged << why;
        }
        QSKIP(
            qPrintable(QStringLiteral("skipped: %1 games, none judged: ").arg(WholeGamesTried) + notJudged.join(u'/')));
    }

    void outputSwitchedMidGame_data() { addDriverRows(); }
    void outputSwitchedMidGame()
    {
        QFETCH(QString, driver);
        Session s(driver);
        QVERIFY(s.folder.isValid());
        START_SERVER(s.server);
        Ear ear(s.server.recording(), soundsIn(s.folder.path()));
        QVERIFY2(s.startPlaying(ear), qPrintable(s.game->lastError()));
        s.pick(1);
        HEARD_WHOLE(ear.next() > 0, s.server, ear.lastError());

        // Headphones unplugged: a second output becomes the default and the first goes.
        QVERIFY2(s.server.addSink(QStringLiteral("second")), qPrintable(s.server.lastError()));
        QVERIFY2(s.server.recordFrom(QStringLiteral("second")), qPrintable(s.server.lastError()));
        QVERIFY2(s.server.setDefaultSink(QStringLiteral("second")), qPrintable(s.server.lastError()));
        QVERIFY2(s.server.removeSink(QLatin1String(SoundServer::Sink)), qPrintable(s.server.lastError()));
        ear.skipToEnd();

        for (int card = 2; card <= 4; ++card) {
            s.pick(card);
            const int key = ear.next(4000);
            HEARD_WHOLE(key > 0, s.server,
                        QStringLiteral("card %1 after the switch: %2").arg(card).arg(ear.lastError()));
            const auto returned = s.returnedAfterMs(s.picks.back());
            QVERIFY2(returned, "the pick never returned");
            qInfo("card %d on the second output, returned after %.0f ms", card, *returned);
            QVERIFY(*returned < 2500);
        }
        QVERIFY(s.game->isRunning());
    }

    void serverRestartedMidGame_data() { addDriverRows(); }
    void serverRestartedMidGame()
    {
        QFETCH(QString, driver);
        Session s(driver);
        QVERIFY(s.folder.isValid());
        START_SERVER(s.server);
        Ear ear(s.server.recording(), soundsIn(s.folder.path()));
        QVERIFY2(s.startPlaying(ear), qPrintable(s.game->lastError()));
        const auto played = steady_clock::now();
        s.pick(1);
        HEARD_WHOLE(ear.next() > 0, s.server, ear.lastError());

        QVERIFY(s.server.stopServers());
        // While it is down: each pick returns promptly, in silence.
        for (int card = 2; card <= 4; ++card) {
            s.pick(card);
            const auto returned = s.waitForReturn(3000);
            QVERIFY2(returned,
                     qPrintable(QStringLiteral("card %1: the pick did not return with the server down").arg(card)));
            qInfo("card %d with the server down returned after %.0f ms", card, *returned);
            QVERIFY(*returned < 500);
        }
        QVERIFY2(s.server.startServers(), qPrintable(s.server.lastError()));
        if (!s.server.controlIsWhole() && !s.server.controlIsWhole())
            QSKIP(qPrintable("skipped: the restarted server drops buffers of its own, not judged: "
                             + s.server.lastError()));
        ear.skipToEnd();

        // Back: the next pick is heard again.
        s.pick(5);
        const int key = ear.next(4000);
        const auto returned = s.waitForReturn(3000);
        qInfo("first pick after the restart: %s, returned after %.0f ms",
              key > 0 ? "heard" : qPrintable(ear.lastError()), returned.value_or(-1));
        HEARD_WHOLE(key > 0, s.server, "not heard after the restart: " + ear.lastError());
        QVERIFY(s.game->isRunning());

        // The clock kept its pace through it all.
        const double seconds = ms(steady_clock::now() - played) / 1000;
        const int gone = secondsGone(*s.game);
        QVERIFY2(gone >= int(seconds) - 1 && gone <= int(seconds) + 1,
                 qPrintable(QStringLiteral("%1 ticks in %2 s").arg(gone).arg(seconds)));
    }

    void noServerAtAll_data() { addDriverRows(); }
    void noServerAtAll()
    {
        QFETCH(QString, driver);
        Session s(driver); // its server never started: the runtime folder is empty
        QVERIFY(s.folder.isValid());
        QVERIFY2(s.game->start(), qPrintable(s.game->lastError()));
        QVERIFY(startPlay(*s.game));
        const auto played = steady_clock::now();
        for (int card = 1; card <= 6; ++card) {
            s.pick(card);
            const auto returned = s.waitForReturn(3000);
            QVERIFY2(returned, qPrintable(QStringLiteral("card %1: the pick did not return").arg(card)));
            qInfo("card %d without a server returned after %.0f ms", card, *returned);
            QVERIFY(*returned < 500);
        }
        // The game's clock is what is checked: it must have run three seconds.
        QTest::qWait(std::max(0, 3000 - int(ms(steady_clock::now() - played))));
        const double seconds = ms(steady_clock::now() - played) / 1000;
        const int gone = secondsGone(*s.game);
        QVERIFY2(gone >= int(seconds) - 1 && gone <= int(seconds) + 1,
                 qPrintable(QStringLiteral("%1 ticks in %2 s").arg(gone).arg(seconds)));
        QVERIFY(s.game->isRunning());
    }

private:
    // One whole game won by ear, judged against the steady tone; `notJudged` says why not
    // when the server broke it.
    void playWholeGame(const QString &driver, int heldQuantum, QString &notJudged)
    {
        Session s(driver, GameFolder::Sounds::Built,
                  heldQuantum > 0 ? SoundServer::Driver::GameSink : SoundServer::Driver::SilentSink);
        QVERIFY(s.folder.isValid());
        if (!s.server.start())
            MISSING_PART("the sound server did not start: " + s.server.lastError());
        notJudged = serverNotReady(s.server);
        if (!notJudged.isEmpty())
            return;
        if (heldQuantum > 0)
            QVERIFY2(s.server.holdQuantum(heldQuantum), qPrintable(s.server.lastError()));
        // Longer than any game.
        QVERIFY2(s.server.startSteadyControl(150, driver), qPrintable(s.server.lastError()));
        RecordingClock clock(s.server.recording().toStdString());
        const auto sounds = soundsIn(s.folder.path());
        Ear ear(s.server.recording(), sounds);
        // At a small quantum on two cores the server's own tone breaks in most runs: there
        // the sounds are heard for being cut or run over, and their dropouts are counted.
        // The game's own stream asks for such a quantum itself.
        if (heldQuantum > 0 || driver.isEmpty())
            ear.allowDropouts(50);
        QVERIFY2(s.startPlaying(ear), qPrintable(s.game->lastError()));
        // Left to choose, the game plays through its own stream, at its own small quantum; a
        // driver named for SDL wins over it.
        const QByteArray ownQuantum = QStringLiteral("node.latency = \"%1/%2\"")
                                          .arg(PipeWireDevice::QuantumFrames)
                                          .arg(DeviceFormat::Rate)
                                          .toLatin1();
        // Whether the game itself (not the steady tone's player, which plays as it does) has a
        // stream at its own quantum.
        auto gameStreamNow = [&] {
            QByteArray streams;
            if (!s.server.pactl({"list", "sink-inputs"}, &streams))
                qWarning("%s", qPrintable(s.server.lastError()));
            const QList<QByteArray> inputs = streams.split('#');
            return std::any_of(inputs.begin(), inputs.end(), [&](const QByteArray &input) {
                return input.contains("node.name = \"zelbo\"") && input.contains(ownQuantum);
            });
        };
        QCOMPARE(gameStreamNow(), driver.isEmpty());

        // Every sound is heard whole, sample for sample: a gap of silence inside one, or
        // one cut short (the last of the game too, whose device closes right after it),
        // matches no sound file.
        auto noteHeard = [&] {
            if (!s.picks.empty() && s.picks.back().start < 0) {
                s.picks.back().start = ear.start();
            }
        };
        PerfectEar player(ear, [&](int card) {
            noteHeard();
            // The ear hears a sound end before the game has waited out its device's buffer:
            // clicked then, the probe key behind the last pick would be taken for this one's.
            if (!s.picks.empty())
                (void)s.waitForReturn(3000);
            s.pick(card);
        });
        const bool won = player.playToWin();
        if (!won) {
            if (const QString keep = qEnvironmentVariable("ZELBO_KEEP_RECORDING"); !keep.isEmpty()) {
                QFile::remove(keep);
                QFile::remove(keep + QStringLiteral(".control"));
                QFile::copy(s.server.recording(), keep);
                QFile::copy(s.server.steadyControlRecording(), keep + QStringLiteral(".control"));
            }
            // The sound that broke is the last pick's, heard until now. The steady tone is
            // played as the game plays, in the same graph: it breaks where the server loses
            // a cycle, or a client like the game's wakes too late for one.
            const auto from = s.picks.back().clickedAt - 250ms;
            // A second more of both recordings (16-bit stereo at 44.1 kHz) past the break, to
            // tell the graph standing still from a recorder writing late; 5 s at most.
            const std::array<QString, 2> recordings{s.server.recording(), s.server.steadyControlRecording()};
            const std::array<qint64, 2> sizes{QFileInfo(recordings[0]).size(), QFileInfo(recordings[1]).size()};
            const QDeadlineTimer recorded(5000);
            for (std::size_t i = 0; i < recordings.size(); ++i)
                (void)waitToGrow(recordings[i], sizes[i] + qint64{44100} * 4,
                                 int(std::max<qint64>(0, recorded.remainingTime())));
            const auto to = steady_clock::now();
            // The tone is judged where the sound parted from the one it was, when the ear can
            // tell; else over the whole pick.
            const auto brokeAt = ear.brokeAt() >= 0 ? clock.momentOf(ear.brokeAt()) : std::nullopt;
            const auto broke = brokeAt ? s.server.steadyControlBrokeWithin(*brokeAt - SameMoment, *brokeAt + SameMoment)
                                       : s.server.steadyControlBrokeWithin(from, to);
            if (!broke) {
                const QString why = player.lastError() + "; the steady tone had stopped";
                notJudged = serverBrokeItToo(s.server, why);
                if (notJudged.isEmpty())
                    QFAIL(qPrintable(gameBrokeIt(why)));
                return;
            }
            const QString toneNearest = brokeAt ? nearestBreak(s.server.steadyControlBreaks(), *brokeAt) : QString();
            if (*broke) {
                notJudged = "the steady tone broke at the same moment: " + player.lastError() + toneNearest;
                return;
            }
            // The whole server stopped for a while: on a sound card the tone would have a gap
            // too, though the sinks here, following a timer, record none, and each stream
            // comes through such a stop whole or not by chance. Both recordings show it.
            const auto toneStood = s.server.steadyControlStoodStillWithin(from, to);
            const auto gameStood = clock.stoodStillWithin(from, to);
            const auto stood = std::min(toneStood, gameStood);
            if (stood >= AudibleStandstill) {
                notJudged = QStringLiteral("the server's graph stood still %1 ms at the same moment: %2")
                                .arg(stood.count())
                                .arg(player.lastError());
                return;
            }
            QFAIL(qPrintable(QStringLiteral("%1 (the steady tone played whole through it; the game's sink stood still "
                                            "%2 ms there, the tone's %3 ms)%4")
                                 .arg(player.lastError())
                                 .arg(gameStood.count())
                                 .arg(toneStood.count())
                                 .arg(toneNearest)));
        }
        noteHeard();
        QVERIFY(s.game->waitFor([](const QImage &c) { return bannerShown(c) == Banner::Win; }, 5000));
        QCOMPARE(player.log().size(), s.picks.size());
        // The game over, its stream goes, and the small quantum with it.
        if (driver.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(!gameStreamNow(), 3000);

        // Each sound came from its card's column: left of the middle louder on the left, and
        // the further out the louder. A sound with the room for it stands as far out as the
        // pan law's table says (left over right, by column); one whose peaks leave less room
        // stands nearer the middle, never further.
        constexpr std::array<double, 6> SpreadDb{7.66, 4.26, 1.37, -1.37, -4.26, -7.66};
        const QByteArray recording = readFile(s.server.recording());
        std::map<int, std::map<int, double>> spreadOf; // by sound, by column
        for (std::size_t i = 0; i < s.picks.size(); ++i) {
            const int key = player.log()[i];
            const int column = (s.picks[i].card - 1) % Boards::Full.columns;
            const qint64 end = s.picks[i].start + qint64(sounds.at(key).size()) * 2;
            const double spread = leftOverRightDb(recording, s.picks[i].start, end);
            const double full = SpreadDb[std::size_t(column)];
            const bool room = Loudness::measure(sounds.at(key), 2, DeviceFormat::Rate).truePeakDb
                              < Loudness::MaxTruePeakDb - PanLaw::PeakMarginDb - PanLaw::largestRaiseDb();
            const QString where = QStringLiteral("pick %1, card %2 (sound %3, column %4): %5 dB left over right, the "
                                                 "law's %6")
                                      .arg(i + 1)
                                      .arg(s.picks[i].card)
                                      .arg(key)
                                      .arg(column + 1)
                                      .arg(spread, 0, 'f', 2)
                                      .arg(full);
            QVERIFY2(spread * full > 0 && std::abs(spread) <= std::abs(full) + 0.05, qPrintable(where));
            if (room && heldQuantum == 0) // a dropout in one channel would tip the balance
                QVERIFY2(std::abs(spread - full) <= 0.1, qPrintable(where));
            spreadOf[key][column] = spread;
        }
        for (const auto &[key, byColumn] : spreadOf)
            for (auto it = byColumn.begin(); std::next(it) != byColumn.end(); ++it)
                QVERIFY2(std::next(it)->second < it->second,
                         qPrintable(QStringLiteral("sound %1 stands further left in column %2 than in column %3")
                                        .arg(key)
                                        .arg(std::next(it)->first + 1)
                                        .arg(it->first + 1)));
        qInfo("every sound on its column's side: %zu picks over %zu sounds", s.picks.size(), spreadOf.size());

        std::vector<double> toSound, pastSound;
        for (std::size_t i = 0; i < s.picks.size(); ++i) {
            TimedPick &p = s.picks[i];
            p.end = p.start + qint64(sounds.at(player.log()[i]).size()) * 2;
            const auto heardAt = clock.momentOf(p.start);
            const auto endedAt = clock.momentOf(p.end);
            const auto returned = s.returnedAfterMs(p);
            QVERIFY2(heardAt && endedAt && returned, qPrintable(QStringLiteral("pick %1 not timed").arg(i + 1)));
            toSound.push_back(ms(*heardAt - p.clickedAt));
            pastSound.push_back(*returned - ms(*endedAt - p.clickedAt));
        }
        const auto controlBreaks = s.server.steadyControlBreaks();
        const auto breaksInGame = std::count_if(controlBreaks.begin(), controlBreaks.end(),
                                                [&](SteadyTime t) { return t >= s.picks.front().clickedAt; });
        // The game's dropouts at moments the steady tone played whole: its own stream's.
        // Each recording has its own clock, good to about a recorder's latency.
        const auto alone = std::count_if(ear.dropouts().begin(), ear.dropouts().end(), [&](qint64 byte) {
            const auto at = clock.momentOf(byte);
            return !at || std::none_of(controlBreaks.begin(), controlBreaks.end(), [&](SteadyTime t) {
                return t > *at - 100ms && t < *at + 100ms;
            });
        });
        // A game's stream that comes late holds up its sink here, which waits for it, where
        // a sound card would play a gap; the control's sink does not wait for the game.
        milliseconds gameLate{0};
        for (const TimedPick &p : s.picks) {
            const auto from = p.clickedAt - 250ms;
            const auto to = p.clickedAt + 1500ms;
            gameLate = std::max(gameLate,
                                clock.stoodStillWithin(from, to) - s.server.steadyControlStoodStillWithin(from, to));
        }
        const double worstToSound = *std::max_element(toSound.begin(), toSound.end());
        const double worstPast = *std::max_element(pastSound.begin(), pastSound.end());
        qInfo("%s: %zu picks, click to sound median %.1f ms, first %.1f ms, worst %.1f ms; "
              "blocks past the sound median %.1f ms, worst %.1f ms; %zu dropouts, %.1f ms in all, %td of them "
              "where the steady tone played whole; the steady tone broke %td times; the game's sink stood still "
              "%lld ms longest where the tone's did not",
              qPrintable(driver.isEmpty() ? QStringLiteral("the game's own stream") : driver), s.picks.size(),
              median(toSound), toSound.front(), worstToSound, median(pastSound), worstPast, ear.dropouts().size(),
              1000.0 * double(ear.dropoutFrames()) / DeviceFormat::Rate, alone, breaksInGame,
              static_cast<long long>(gameLate.count()));
        // Whatever the graph: a clock misread, not a fast game.
        QVERIFY2(median(pastSound) >= 0, "picks return before their sounds have played");
        // Their speed, and their sink standing still, are reported only with the graph held
        // small: there the sanitizer build's picks blocked 33 ms past their sounds, against
        // 25 ms in the other rows, and its dropouts are let through.
        if (heldQuantum > 0)
            return;
        QVERIFY2(gameLate < AudibleStandstill,
                 "the game's stream came late: its sink stood still where the tone's played on");
        // Through a server the game's buffer is larger (no gaps won over speed), and a sound
        // waits for the server's next cycle; a sink that drives the graph, as a sound card
        // does, plays it a cycle later still. So two buffers more than the 25 ms wanted of
        // the disk driver, though the sinks here follow the clock and mix a buffer in the
        // cycle it comes. The worst cases swing with the machine's load, so they are
        // reported, and the medians held.
        // Left to choose, the game plays through its own stream, a quantum at a time.
        const int bufferFrames = driver.isEmpty() ? PipeWireDevice::QuantumFrames
                                                  : DeviceFormat::bufferFramesFor(driver.toLatin1().constData());
        const double serverBufferMs = 1000.0 * bufferFrames / DeviceFormat::Rate;
        QVERIFY2(median(toSound) <= 25 + 2 * serverBufferMs, "click to sound too slow");
        QVERIFY2(median(pastSound) <= 30, "picks block too long past their sounds");
    }
};

QTEST_MAIN(TestE2EPipeWire)
#include "tst_e2e_pipewire.moc"
