// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "options.h"
#include "measure/ear.h"
#include "measure/probelog.h"
#include "measure/recordingclock.h"

#include <QPoint>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

struct Program
{
    std::string name;
    std::vector<std::string> argv;
    bool isGame;
};

// Whether the steady tone beside the game broke at the moment a pick that was not whole
// played: from 250 ms before its release to the end of its window.
enum class ControlAtPick { NotJudged, Whole, Broke };

// What was measured of one pick.
struct MeasuredPick
{
    double latencyMs = NAN; // release read from X -> first write holding its sound
    double extraMs = NAN;   // block (release -> next input handled) minus the sound's length
    bool whole = false;     // its sound found whole in the output, timed or not
    bool valid = false;     // both times measured
    std::string problem;
    std::string timeline;     // for --raw
    long long releasedAt = 0; // CLOCK_MONOTONIC ns; 0 when no release was seen
    ControlAtPick control = ControlAtPick::NotJudged;
};

// Everything measured of one program, a value per start-up or session.
struct Measurements
{
    std::vector<double> startupMs, librariesMs, peakMiB;
    std::vector<double> idleCpuMs, idleWakeUps, gameCpuMs, gameWakeUps;
    std::vector<MeasuredPick> picks;
};

// The game's picks through the sound server at one device buffer size, with the steady
// tone beside them when there is one.
struct ServerRun
{
    // The SDL driver the game is made to use; empty for the game's own output.
    std::string sdlDriver;
    int bufferFrames = 0; // 0: the game's own choice
    // "native, 256 frames", "SDL pipewire, the game's choice"
    std::string name() const;
    Measurements measured;
    int controlSessions = 0; // sessions the tone played through
    int controlBreaks = 0;
    double controlSeconds = 0;           // of the tone judged
    std::vector<std::string> problems;   // with the control
    std::vector<std::string> recordings; // how each session's recordings grew, for --raw
};

// Where a program's sound goes: SDL's disk driver, or the sound server the bench runs in.
enum class Output { Disk, Server };

namespace measure {
class SoundServer;
}

// Runs a program on the X display with the probe preloaded and its sound going to a file
// or to a sound server, and adds what it measured to its Measurements. Keeps a scratch folder for
// as long as it lives.
class Sampler
{
public:
    // `server`: where sessionThroughServer() plays, beside its steady control tone.
    explicit Sampler(Options options, measure::SoundServer *server = nullptr);
    ~Sampler();

    Sampler(const Sampler &) = delete;
    Sampler &operator=(const Sampler &) = delete;

    // Start-up alone: spawn, wait for the first image, end it.
    void startup(const Program &program, Measurements &measured);
    // A whole session: start-up, idle without a game, idle in a game, then picks.
    void session(const Program &program, Measurements &measured) { runSession(program, measured, Output::Disk); }
    // The picks alone, heard through the sound server at run.bufferFrames, beside the
    // steady tone.
    void sessionThroughServer(const Program &program, ServerRun &run)
    {
        runSession(program, run.measured, Output::Server, &run);
    }

private:
    class Running;
    // Which sound starts at or after `byte` of a program's output, and when it began and ended there.
    struct Heard
    {
        int sound = -1;
        bool whole = false;
        long long startByte = 0, endByte = 0;
        double lengthMs = 0;
    };
    Heard hear(const std::string &output, const std::map<int, measure::Samples> &sounds, long long byte) const;
    void runSession(const Program &program, Measurements &measured, Output output, ServerRun *run = nullptr);
    std::vector<std::string> environment(Output output, const ServerRun *run) const;
    Running launch(const Program &program, measure::ProbeLog &seen, Measurements &measured,
                   Output output = Output::Disk, const ServerRun *run = nullptr);
    void click(const std::string &window, QPoint at, bool probeKey);
    void moveAway();
    MeasuredPick pick(const Program &program, measure::ProbeLog &seen, long long from, long long to) const;
    MeasuredPick pickThroughServer(measure::ProbeLog &seen, const measure::RecordingClock &watch, long long from,
                                   long long to, long long sessionEnd) const;

    std::filesystem::path probeFile() const { return m_dir / "probe.txt"; }
    std::filesystem::path audioFile() const { return m_dir / "audio.raw"; }

    Options m_options;
    measure::SoundServer *m_server;
    // As the game plays them (prepared and placed), and as the floor plays the files.
    std::map<int, measure::Samples> m_gameSounds, m_fileSounds;
    std::filesystem::path m_dir;
};
