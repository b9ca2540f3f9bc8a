// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// Runs the game and the floor program turn about on one X display and compares them: start-up
// to first paint, peak memory then, CPU time and wake-ups while idle (before and during a
// game), and for each pick the time from the click to its sound and how long the click blocks.
// Everything is measured from outside the programs: /proc, and the lines the preloaded probe
// library writes (see probe.c).
#include "options.h"
#include "report.h"
#include "sampler.h"
#include "measure/soundserver.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    const QCoreApplication app(argc, argv); // for the sound server's processes
    try {
        const Options o = parseOptions(argc, argv);
        if (!std::getenv("DISPLAY"))
            throw std::runtime_error("DISPLAY is not set: run bench/run.sh, which starts its own X server");
        // Its sink drives the graph as a player's sound card does.
        std::optional<measure::SoundServer> server;
        if (o.throughPipewire) {
            server.emplace(measure::SoundServer::Driver::GameSink);
            if (!server->start())
                throw std::runtime_error("the private sound server did not come up: "
                                         + server->lastError().toStdString());
        }
        Sampler sampler(o, server ? &*server : nullptr);
        const Program game{"game", {std::filesystem::absolute(o.game)}, true};
        const Program floor{"floor", {std::filesystem::absolute(o.floor), std::filesystem::absolute(o.sounds)}, false};
        Measurements gameRuns, floorRuns;
        // Turn about, and each pair in alternating order, so drift in the machine's speed
        // falls on both alike.
        auto inTurn = [&](int i, void (Sampler::*measure)(const Program &, Measurements &)) {
            const bool floorFirst = i % 2;
            (sampler.*measure)(floorFirst ? floor : game, floorFirst ? floorRuns : gameRuns);
            (sampler.*measure)(floorFirst ? game : floor, floorFirst ? gameRuns : floorRuns);
        };
        for (int i = 0; i < o.rounds; ++i) {
            std::fprintf(stderr, "\rstart-up %d/%d", i + 1, o.rounds);
            inTurn(i, &Sampler::startup);
        }
        for (int i = 0; i < o.sessions; ++i) {
            std::fprintf(stderr, "\rsession %d/%d (about %.0f s each)   ", i + 1, o.sessions, 2 * o.idleSeconds + 6);
            inTurn(i, &Sampler::session);
        }
        // The game's picks once more, heard through the sound server instead of the disk: at
        // each buffer size named (the game's own choice when none is), the sizes in turn so
        // drift in the machine's speed falls on all alike.
        std::vector<ServerRun> serverRuns;
        if (server) {
            for (const std::string &driver : o.serverOutputs)
                for (int frames : o.serverBufferFrames.empty() ? std::vector<int>{0} : o.serverBufferFrames) {
                    ServerRun &run = serverRuns.emplace_back();
                    run.sdlDriver = driver == "native" ? std::string() : driver;
                    run.bufferFrames = frames;
                }
            for (int i = 0; i < o.sessions; ++i) {
                for (ServerRun &run : serverRuns) {
                    std::fprintf(stderr, "\rsession through the sound server %d/%d, %s   ", i + 1, o.sessions,
                                 run.name().c_str());
                    sampler.sessionThroughServer(game, run);
                }
            }
        }
        std::fprintf(stderr, "\r%80s\r", "");
        return printReport(gameRuns, floorRuns, serverRuns, o);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "\nzelbo-bench: %s\n", e.what());
        return 2;
    }
}
