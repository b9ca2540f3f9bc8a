// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "heard.h"
#include "options.h"
#include "probelog.h"
#include "recording.h"

#include <QPoint>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

struct Program
{
    std::string name;
    std::vector<std::string> argv;
    bool isGame;
};

struct Pick
{
    double latencyMs = NAN; // release read from X -> first write holding its sound
    double extraMs = NAN;   // block (release -> next input handled) minus the sound's length
    bool whole = false;
    bool valid = false;
    std::string problem;
    std::string timeline; // for --raw
};

// Everything measured of one program, a value per start-up or session.
struct Measurements
{
    std::vector<double> startupMs, librariesMs, peakMiB;
    std::vector<double> idleCpuMs, idleWakeUps, gameCpuMs, gameWakeUps;
    std::vector<Pick> picks;
};

// Where a program's sound goes: SDL's disk driver, or the sound server the bench runs in.
enum class Output { Disk, Server };

// Runs a program on the X display with the probe preloaded and its sound going to a file
// or to a sound server, and adds what it measured to its Measurements. Keeps a scratch folder for
// as long as it lives.
class Sampler
{
public:
    explicit Sampler(Options options);
    ~Sampler();

    Sampler(const Sampler &) = delete;
    Sampler &operator=(const Sampler &) = delete;

    // Start-up alone: spawn, wait for the first image, end it.
    void startup(const Program &program, Measurements &measured);
    // A whole session: start-up, idle without a game, idle in a game, then picks.
    void session(const Program &program, Measurements &measured) { runSession(program, measured, Output::Disk); }
    // The picks alone, heard through the sound server.
    void sessionThroughServer(const Program &program, Measurements &measured)
    {
        runSession(program, measured, Output::Server);
    }

private:
    class Running;
    void runSession(const Program &program, Measurements &measured, Output output);
    std::vector<std::string> environment(Output output) const;
    Running launch(const Program &program, ProbeLog &seen, Measurements &measured, Output output = Output::Disk);
    void click(const std::string &window, QPoint at, bool probeKey);
    void moveAway();
    Pick pick(ProbeLog &seen, const std::vector<std::int16_t> &out, long long from, long long to) const;
    Pick pickThroughServer(ProbeLog &seen, const std::vector<std::int16_t> &recording, const RecordingWatch &watch,
                           long long from, long long to) const;

    std::filesystem::path probeFile() const { return m_dir / "probe.txt"; }
    std::filesystem::path audioFile() const { return m_dir / "audio.raw"; }

    Options m_options;
    std::vector<CardSoundFile> m_sounds;
    std::filesystem::path m_dir;
};
