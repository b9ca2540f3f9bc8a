// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "sampler.h"

#include "measure/clock.h"
#include "measure/files.h"
#include "measure/soundserver.h"
#include "spawn.h"
#include "usage.h"
#include "core/cards.h"
#include "core/soundfiles.h"
#include "sound/cardsoundplayer.h"
#include "sound/deviceformat.h"
#include "ui/layout.h"

#include <QDir>

#include <QRect>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;
using measure::ProbeLine;
using measure::nowNs;
using measure::sleepMs;
using measure::ProbeLog;

namespace {

constexpr int Rate = DeviceFormat::Rate;
constexpr int Channels = DeviceFormat::Channels;

// Where xdotool clicks a control: its centre, relative to the window (the game and the
// floor lay out the same grid).
QPoint centreOf(const QRect &control)
{
    return control.topLeft() + QPoint(control.width() / 2, control.height() / 2);
}

// Where the pointer rests between clicks, on bench/run.sh's 1024x768 screen.
constexpr QPoint Away{1000, 740};
constexpr QRect WindowOnScreen{Layout::ScreenPlace, Layout::Client};
static_assert(Away.x() > WindowOnScreen.right() || Away.y() > WindowOnScreen.bottom(),
              "the resting pointer must be off the window");

// Lets the program settle after what was done to it, then samples it left alone.
void sampleIdle(pid_t pid, double seconds, std::vector<double> &cpuMs, std::vector<double> &wakeUps)
{
    sleepMs(1000);
    const IdleSample idle = idleOver(pid, seconds);
    cpuMs.push_back(idle.cpuMs);
    wakeUps.push_back(idle.wakeUps);
}

// The pick figures, alike for every output: from the button's release to the sound's first
// frame going out, and how long the click blocks (release to the probe key handled) beyond
// the sound's length. Returns that length, ms.
void timePick(MeasuredPick &p, double lengthMs, long long releasedAt, long long soundAt, long long handledAt)
{
    p.latencyMs = double(soundAt - releasedAt) / 1e6;
    p.extraMs = double(handledAt - releasedAt) / 1e6 - lengthMs;
    p.valid = true;
}

// What the probe read of a pick's input: the button's release between `from` and `to`, and
// the probe key sent after it (none if it never came).
struct PickInput
{
    ProbeLine release;
    std::optional<ProbeLine> key;
};

std::optional<PickInput> inputOf(ProbeLog &seen, long long from, long long to)
{
    const auto release = seen.firstAfter("xev", from, {5});
    if (!release || release->t > to)
        return std::nullopt;
    return PickInput{*release, seen.firstAfter("xev", release->t, {2})};
}

} // namespace

// A program started for one measurement. SIGKILL ends it, on every way out: SDL may own
// SIGTERM in a program.
class Sampler::Running
{
public:
    explicit Running(pid_t pid)
        : m_pid(pid)
    {
    }
    Running(Running &&other) noexcept
        : m_pid(other.m_pid)
    {
        other.m_pid = 0;
    }
    Running &operator=(Running &&) = delete;
    ~Running() { end(); }

    pid_t pid() const { return m_pid; }

    void end()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitExit(m_pid);
            m_pid = 0;
        }
    }

private:
    pid_t m_pid;
};

Sampler::Sampler(Options options, measure::SoundServer *server)
    : m_options(std::move(options))
    , m_server(server)
    , m_gameSounds(measure::soundsIn(QString::fromStdString(m_options.sounds)))
{
    for (int n = 1; n <= Cards::Pairs; ++n) {
        const auto path = std::filesystem::path(m_options.sounds) / soundFileName(n);
        m_fileSounds[n] = measure::deviceSamples(QString::fromStdString(path.string()));
        if (m_fileSounds[n].empty() || !m_gameSounds.contains(n))
            throw std::runtime_error(path.string() + " is not a card sound the bench can hear");
    }
    m_dir = fs::temp_directory_path() / ("zelbo-bench-" + std::to_string(getpid()));
    fs::create_directories(m_dir / "home");
    fs::create_directories(m_dir / "runtime");
    fs::permissions(m_dir / "runtime", fs::perms::owner_all);
    if (!m_options.placement.empty()) {
        // The game's settings file, in the home it is given.
        const fs::path config = m_dir / "home" / ".config" / "zelbo";
        fs::create_directories(config);
        std::ofstream(config / "zelbo.conf") << "[General]\nplacement=" << m_options.placement << "\n";
    }
}

Sampler::~Sampler()
{
    fs::remove_all(m_dir);
}

std::string ServerRun::name() const
{
    return (sdlDriver.empty() ? std::string("native") : "SDL " + sdlDriver) + ", "
           + (bufferFrames ? std::to_string(bufferFrames) + " frames" : "the game's choice");
}

std::vector<std::string> Sampler::environment(Output output, const ServerRun *run) const
{
    const bool server = output == Output::Server;
    std::vector<std::string> env;
    for (const std::string &v : currentEnvironment()) {
        bool replaced = false;
        for (const char *name :
             {"LD_PRELOAD=", "ZELBO_PROBE_OUT=", "SDL_AUDIODRIVER=", "SDL_DISKAUDIOFILE=", "HOME=", "XDG_RUNTIME_DIR=",
              "XDG_STATE_HOME=", "DBUS_SESSION_BUS_ADDRESS=", "QT_QPA_PLATFORM=", "ZELBO_AUDIO_BUFFER_FRAMES=",
              "PULSE_SERVER=", "PULSE_SINK=", "PIPEWIRE_REMOTE=", "PIPEWIRE_RUNTIME_DIR=", "PIPEWIRE_NODE="})
            replaced = replaced || v.starts_with(name);
        if (!replaced)
            env.push_back(v);
    }
    env.push_back("LD_PRELOAD=" + m_options.probe);
    env.push_back("ZELBO_PROBE_OUT=" + probeFile().string());
    // Through the server the program finds it in the server's runtime folder, and SDL picks
    // its driver as on a desktop. Its settings stay in the home it is given.
    if (server) {
        for (const QString &v : m_server->clientEnv())
            if (!v.startsWith(QLatin1String("XDG_CONFIG_HOME=")))
                env.push_back(v.toStdString());
    } else {
        env.emplace_back("SDL_AUDIODRIVER=disk");
        env.push_back("SDL_DISKAUDIOFILE=" + audioFile().string());
        env.push_back("XDG_RUNTIME_DIR=" + (m_dir / "runtime").string());
    }
    // The buffer size named only for the sizes being compared: elsewhere the game's own.
    if (run && run->bufferFrames > 0)
        env.push_back("ZELBO_AUDIO_BUFFER_FRAMES=" + std::to_string(run->bufferFrames));
    if (run && !run->sdlDriver.empty())
        env.push_back("SDL_AUDIODRIVER=" + run->sdlDriver);
    env.push_back("HOME=" + (m_dir / "home").string());
    env.emplace_back("QT_QPA_PLATFORM=xcb");
    return env;
}

// Starts the program afresh and waits for its first image: start-up time, the time to load
// its libraries, and peak memory by then.
Sampler::Running Sampler::launch(const Program &program, ProbeLog &seen, Measurements &measured, Output output,
                                 const ServerRun *run)
{
    fs::remove(probeFile());
    fs::remove(audioFile());
    const auto env = environment(output, run);
    const fs::path log = m_dir / (program.name + ".log");
    const long long t0 = nowNs();
    Running running(spawnProcess(program.argv, env, log));
    const auto paint = seen.waitFor("paint", 0, 20000);
    if (!paint || paint->values.size() < 2) {
        running.end();
        // The scratch folder goes when the bench stops, so what it printed goes in the message.
        throw std::runtime_error(program.name + " showed no window; it printed:\n" + measure::readText(log.string()));
    }
    measured.startupMs.push_back(double(paint->t - t0) / 1e6);
    measured.peakMiB.push_back(double(paint->values[0]) / 1024);
    if (auto ctor = seen.firstAfter("ctor", 0))
        measured.librariesMs.push_back(double(ctor->t - t0) / 1e6);
    return running;
}

void Sampler::startup(const Program &program, Measurements &measured)
{
    ProbeLog seen(probeFile());
    launch(program, seen, measured).end();
}

void Sampler::runSession(const Program &program, Measurements &measured, Output output, ServerRun *run)
{
    const bool server = output == Output::Server;
    moveAway();
    ProbeLog seen(probeFile());
    Running running = launch(program, seen, measured, output, run);

    std::string window = runCommand(
        {"xdotool", "search", "--sync", "--onlyvisible", "--pid", std::to_string(running.pid())});
    window = window.substr(0, window.find('\n'));

    bool control = false;
    if (server && run) {
        // Long enough for the whole session; it is stopped at the end.
        std::size_t longest = 0;
        for (const auto &[number, sound] : m_gameSounds)
            longest = std::max(longest, sound.size() / Channels);
        const double pickSeconds = 1.0 + double(longest) / Rate;
        control = m_server->startSteadyControl(int(std::ceil(5 + m_options.picks * pickSeconds)),
                                               QString::fromStdString(run->sdlDriver), run->bufferFrames);
        if (!control)
            run->problems.push_back(m_server->lastError().toStdString());
    }

    if (!server)
        sampleIdle(running.pid(), m_options.idleSeconds, measured.idleCpuMs, measured.idleWakeUps);

    // Play in the game; in the floor, the first click on its last card opens its device the
    // same way.
    click(window, centreOf(program.isGame ? Layout::Play : Layout::card(Cards::Count)), false);
    moveAway();
    std::optional<measure::RecordingClock> watch;
    if (server) {
        sleepMs(1000); // the device opened, and its stream settled at the server
        watch.emplace(m_server->recording().toStdString());
        sleepMs(200); // a few of the recorder's writes, to date the recording by
    } else {
        sampleIdle(running.pid(), m_options.idleSeconds, measured.gameCpuMs, measured.gameWakeUps);
    }

    std::vector<long long> pickStarts;
    for (int n = 1; n <= m_options.picks; ++n) {
        const long long before = nowNs();
        pickStarts.push_back(before);
        click(window, centreOf(Layout::card(n)), true);
        // Done when the probe key has been handled: the click no longer blocks.
        const auto key = seen.waitFor("xev", before, 5000, {2});
        if (!key || !seen.waitFor("xkb", key->t, 5000))
            throw std::runtime_error(program.name + ": pick " + std::to_string(n) + " was never answered");
        sleepMs(150);
    }
    // Its disk output has long been written; the recorders are let catch up.
    if (server)
        sleepMs(500);
    const long long sessionEnd = nowNs();
    running.end();
    if (control) {
        m_server->stopSteadyControl();
        // Let its recorder catch up with the end of the tone.
        sleepMs(200);
        ++run->controlSessions;
        run->controlBreaks += m_server->steadyControlBreakCount();
        run->controlSeconds += m_server->steadyControlJudgedSeconds();
    }
    // A few writes with the graph back at its resting quantum: --raw shows how far off
    // they would date the picks.
    if (server)
        sleepMs(500);
    if (run) {
        run->recordings.push_back("game's sink: " + watch->describe());
        if (control)
            run->recordings.push_back("control sink: " + m_server->describeSteadyControl());
    }

    for (std::size_t i = 0; i < pickStarts.size(); ++i) {
        const long long to = i + 1 < pickStarts.size() ? pickStarts[i + 1] : LLONG_MAX;
        MeasuredPick p = server ? pickThroughServer(seen, *watch, pickStarts[i], to, sessionEnd)
                                : pick(program, seen, pickStarts[i], to);
        // A pick not whole is judged against the tone from just before its release to the
        // end of its window.
        if (control && !p.whole && p.releasedAt > 0) {
            const auto broke = m_server->steadyControlBrokeWithin(measure::steadyTime(p.releasedAt - 250'000'000LL),
                                                                  measure::steadyTime(std::min(to, sessionEnd)));
            if (broke)
                p.control = *broke ? ControlAtPick::Broke : ControlAtPick::Whole;
        }
        measured.picks.push_back(std::move(p));
    }
}

void Sampler::click(const std::string &window, QPoint at, bool probeKey)
{
    std::vector<std::string> command{
        "xdotool", "mousemove", "--window", window, std::to_string(at.x()), std::to_string(at.y()), "click", "1"};
    if (probeKey) {
        // A key that changes nothing, sent while the sound plays: handled once the
        // click stops blocking.
        for (const char *a : {"sleep", "0.04", "key", "shift"})
            command.emplace_back(a);
    }
    runCommand(command);
}

void Sampler::moveAway()
{
    runCommand({"xdotool", "mousemove", std::to_string(Away.x()), std::to_string(Away.y())});
}

Sampler::Heard Sampler::hear(const std::string &output, const std::map<int, measure::Samples> &sounds,
                             long long byte) const
{
    measure::Ear ear(QString::fromStdString(output), sounds);
    ear.skipTo(byte);
    // The output is written by now: what has not ended there never will.
    const int key = ear.next(0);
    Heard heard;
    if (key >= 0) {
        heard.sound = key;
        heard.whole = true;
    } else if (ear.closestFrames() >= 256) {
        heard.sound = ear.closest(); // cut short, or another over it
    } else {
        return heard;
    }
    const std::size_t frames = sounds.at(heard.sound).size() / Channels;
    heard.startByte = ear.start();
    heard.endByte = heard.startByte + static_cast<long long>(frames) * Channels * 2;
    heard.lengthMs = 1000.0 * double(frames) / Rate;
    return heard;
}

// One pick, from what the probe saw between `from` and `to` and the program's disk output.
MeasuredPick Sampler::pick(const Program &program, ProbeLog &seen, long long from, long long to) const
{
    MeasuredPick p;
    const auto input = inputOf(seen, from, to);
    if (!input) {
        p.problem = "no button release";
        return p;
    }
    const ProbeLine &release = input->release;
    const std::optional<ProbeLine> &key = input->key;
    // The first write after the click holding sound (first non-zero sample >= 0).
    std::optional<ProbeLine> first;
    for (const ProbeLine &l : seen.lines())
        if (l.kind == "audio" && l.t > release.t && l.values.size() == 4 && l.values[2] >= 0) {
            first = l;
            break;
        }
    if (!key || !first || first->t > to) {
        p.problem = "no sound";
        return p;
    }
    const auto handled = seen.firstAfter("xkb", key->t);
    if (!handled) {
        p.problem = "probe key not handled";
        return p;
    }
    const long long frame = (first->values[0] / 2 + first->values[2]) / Channels;
    const Heard heard = hear(audioFile().string(), program.isGame ? m_gameSounds : m_fileSounds, frame * Channels * 2);
    if (heard.sound < 0) {
        p.problem = "sound not recognised in the output";
        return p;
    }
    // A sound may open with silence: its first frame went out in the write that holds
    // it, which may be earlier than the first write with sound in it.
    std::optional<ProbeLine> start, last;
    for (const ProbeLine &l : seen.lines()) {
        if (l.kind != "audio" || l.values.size() != 4)
            continue;
        if (l.values[0] <= heard.startByte && heard.startByte < l.values[0] + l.values[1])
            start = l;
        if (l.values[0] < heard.endByte && heard.endByte <= l.values[0] + l.values[1])
            last = l;
    }
    if (!start || !last) {
        p.problem = "sound not found in the writes";
        return p;
    }
    if (key->t >= last->t) {
        p.problem = "probe key came after the sound";
        return p;
    }
    p.whole = heard.whole;
    timePick(p, heard.lengthMs, release.t, start->t, handled->t);
    auto since = [&](const ProbeLine &l) { return double(l.t - release.t) / 1e6; };
    std::array<char, 256> t{};
    std::snprintf(t.data(), t.size(),
                  "sound %02d (%.1f ms, whole %s): first write %+.1f, last write %+.1f, key read %+.1f, "
                  "key handled %+.1f ms after the release",
                  heard.sound, heard.lengthMs, heard.whole ? "yes" : "no", since(*start), since(*last), since(*key),
                  since(*handled));
    p.timeline = t.data();
    return p;
}

// One pick heard through the server: its sound found in the recording from the moment of
// the click on, and dated by the recording's clock.
MeasuredPick Sampler::pickThroughServer(ProbeLog &seen, const measure::RecordingClock &watch, long long from,
                                        long long to, long long sessionEnd) const
{
    MeasuredPick p;
    const auto input = inputOf(seen, from, to);
    if (!input) {
        p.problem = "no button release";
        return p;
    }
    const ProbeLine &release = input->release;
    p.releasedAt = release.t;
    const std::optional<ProbeLine> &key = input->key;
    const auto handled = key ? seen.firstAfter("xkb", key->t) : std::nullopt;
    if (!handled) {
        p.problem = "probe key not handled";
        return p;
    }
    // From what was recorded by the release, which the previous sound ended well before.
    const auto searchFrom = watch.byteAt(release.t);
    if (!searchFrom) {
        p.problem = "the recording did not grow";
        return p;
    }
    const Heard heard = hear(m_server->recording().toStdString(), m_gameSounds, *searchFrom);
    const auto searchTo = watch.byteAt(to);
    if (heard.sound < 0 || (searchTo && heard.startByte >= *searchTo)) {
        p.problem = "sound not recognised in the recording";
        return p;
    }
    p.whole = heard.whole;
    // Dated by the writes made while the game's stream ran: when it is gone the graph may go
    // back to a larger quantum, and the writes after that no longer match the clock.
    const auto startedAt = watch.timeOf(heard.startByte, sessionEnd);
    const auto endedAt = watch.timeOf(heard.endByte, sessionEnd);
    if (!startedAt || !endedAt) {
        p.problem = "the recording stopped before the sound ended";
        return p;
    }
    auto since = [&](long long t) { return double(t - release.t) / 1e6; };
    // Each write bounds its bytes from above: a sound dated before its click means the
    // recording gained audio the sink never played, and then no time of it holds.
    if (*startedAt < release.t) {
        std::array<char, 160> why{};
        std::snprintf(why.data(), why.size(),
                      "not timed: the recording dates its sound %.1f ms before the release, so it holds audio the "
                      "sink never played",
                      -since(*startedAt));
        p.problem = why.data();
        return p;
    }
    timePick(p, heard.lengthMs, release.t, *startedAt, handled->t);
    std::array<char, 320> t{};
    std::snprintf(t.data(), t.size(),
                  "sound %02d (%.1f ms, whole %s): heard %+.1f to %+.1f, key read %+.1f, key handled %+.1f ms "
                  "after the release",
                  heard.sound, heard.lengthMs, heard.whole ? "yes" : "no", since(*startedAt), since(*endedAt),
                  since(key->t), since(handled->t));
    p.timeline = t.data();
    return p;
}
