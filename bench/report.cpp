// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "report.h"

#include "statistics.h"
#include "core/cards.h"
#include "sound/sdlcardsound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double BufferMs = 1000.0 * SdlCardSound::BufferFrames / SdlCardSound::Rate;

std::string fmt(double v, int decimals)
{
    if (std::isnan(v))
        return "-";
    char s[32];
    std::snprintf(s, sizeof s, "%.*f", decimals, v);
    return s;
}

std::string times(double ratio)
{
    return std::isnan(ratio) ? "-" : fmt(ratio, 2) + "x";
}

struct Row
{
    std::string what, game, floor, ratio, target, met;
    std::string server = {}; // the game through the sound server, picks only

    std::vector<std::string> cells(bool withServer) const
    {
        if (withServer)
            return {what, game, floor, ratio, target, met, server};
        return {what, game, floor, ratio, target, met};
    }
};

void printTable(const std::vector<Row> &rows, bool withServer)
{
    Row head{"measure (median)", "game", "floor", "ratio", "target", "met"};
    head.server = "game through PipeWire";
    std::vector<std::size_t> widths(head.cells(withServer).size(), 0);
    for (const Row &r : rows) {
        const auto c = r.cells(withServer);
        for (std::size_t i = 0; i < c.size(); ++i)
            widths[i] = std::max(widths[i], c[i].size());
    }
    const auto headCells = head.cells(withServer);
    for (std::size_t i = 0; i < headCells.size(); ++i)
        widths[i] = std::max(widths[i], headCells[i].size());
    auto print = [&](const Row &r) {
        const auto c = r.cells(withServer);
        std::string line;
        for (std::size_t i = 0; i < c.size(); ++i) {
            std::string cell = c[i];
            cell.resize(widths[i], ' ');
            line += cell + (i + 1 < c.size() ? "  " : "");
        }
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        std::printf("%s\n", line.c_str());
    };
    print(head);
    std::string rule;
    for (std::size_t i = 0; i < widths.size(); ++i)
        rule += std::string(widths[i], '-') + (i + 1 < widths.size() ? "  " : "");
    std::printf("%s\n", rule.c_str());
    for (const Row &r : rows)
        print(r);
}

std::vector<double> pickValues(const std::vector<Pick> &picks, double Pick::*field)
{
    std::vector<double> v;
    for (const Pick &p : picks)
        if (p.valid)
            v.push_back(p.*field);
    return v;
}

int wholeCount(const std::vector<Pick> &picks)
{
    return int(std::count_if(picks.begin(), picks.end(), [](const Pick &p) { return p.valid && p.whole; }));
}

void printRaw(const Measurements &gameRuns, const Measurements &floorRuns, const Measurements &serverRuns)
{
    auto dump = [](const char *name, const std::vector<double> &v) {
        std::printf("%s:", name);
        for (double x : v)
            std::printf(" %.3f", x);
        std::printf("\n");
    };
    for (const auto *side : {&gameRuns, &floorRuns}) {
        std::printf("\n[%s]\n", side == &gameRuns ? "game" : "floor");
        dump("startup_ms", side->startupMs);
        dump("libraries_ms", side->librariesMs);
        dump("peak_mib", side->peakMiB);
        dump("idle_cpu_ms", side->idleCpuMs);
        dump("idle_wakeups", side->idleWakeUps);
        dump("game_cpu_ms", side->gameCpuMs);
        dump("game_wakeups", side->gameWakeUps);
        dump("pick_latency_ms", pickValues(side->picks, &Pick::latencyMs));
        dump("pick_extra_ms", pickValues(side->picks, &Pick::extraMs));
        for (const Pick &p : side->picks)
            std::printf("  %s\n", p.valid ? p.timeline.c_str() : p.problem.c_str());
    }
    if (serverRuns.picks.empty())
        return;
    std::printf("\n[game through PipeWire]\n");
    dump("pick_latency_ms", pickValues(serverRuns.picks, &Pick::latencyMs));
    dump("pick_extra_ms", pickValues(serverRuns.picks, &Pick::extraMs));
    for (const Pick &p : serverRuns.picks)
        std::printf("  %s\n", p.valid ? p.timeline.c_str() : p.problem.c_str());
}

} // namespace

int printReport(const Measurements &gameRuns, const Measurements &floorRuns, const Measurements &serverRuns, const Options &o)
{
    std::vector<Row> rows;
    bool allMet = true;
    // A measure with no values (e.g. --sessions 0) is left out of the verdict.
    auto verdict = [&](bool met, bool measured = true) {
        if (!measured)
            return std::string("-");
        allMet = allMet && met;
        return std::string(met ? "yes" : "NO");
    };
    const bool sessions = !gameRuns.idleCpuMs.empty();

    const double startRatio = pairedRatio(gameRuns.startupMs, floorRuns.startupMs);
    rows.push_back({"start-up to first paint, ms", fmt(median(gameRuns.startupMs), 1), fmt(median(floorRuns.startupMs), 1),
                    times(startRatio), "<= 1.15x", verdict(startRatio <= 1.15, !gameRuns.startupMs.empty())});
    rows.push_back({"  of which loading libraries, ms", fmt(median(gameRuns.librariesMs), 1), fmt(median(floorRuns.librariesMs), 1),
                    times(pairedRatio(gameRuns.librariesMs, floorRuns.librariesMs)), "", ""});
    const double memRatio = pairedRatio(gameRuns.peakMiB, floorRuns.peakMiB);
    rows.push_back({"peak RSS at first paint, MiB", fmt(median(gameRuns.peakMiB), 1), fmt(median(floorRuns.peakMiB), 1),
                    times(memRatio), "<= 1.15x", verdict(memRatio <= 1.15, !gameRuns.peakMiB.empty())});

    const std::string per = "per " + fmt(o.idleSeconds, 0) + " s";
    const double idleCpu = median(gameRuns.idleCpuMs);
    rows.push_back({"idle, no game: CPU ms " + per, fmt(idleCpu, 3), fmt(median(floorRuns.idleCpuMs), 3), "-", "0",
                    verdict(idleCpu == 0, sessions)});
    rows.push_back({"idle, no game: wake-ups " + per, fmt(median(gameRuns.idleWakeUps), 0), fmt(median(floorRuns.idleWakeUps), 0),
                    "-", "", ""});
    auto percentOfCore = [&](double cpuMs) { return cpuMs / (o.idleSeconds * 1000) * 100; };
    const double gameCpuPct = percentOfCore(median(gameRuns.gameCpuMs));
    rows.push_back({"in a game, no clicks: CPU % of a core", fmt(gameCpuPct, 3), fmt(percentOfCore(median(floorRuns.gameCpuMs)), 3),
                    times(pairedRatio(gameRuns.gameCpuMs, floorRuns.gameCpuMs)), "< 1 %", verdict(gameCpuPct < 1, sessions)});
    rows.push_back({"in a game, no clicks: wake-ups " + per, fmt(median(gameRuns.gameWakeUps), 0),
                    fmt(median(floorRuns.gameWakeUps), 0), times(pairedRatio(gameRuns.gameWakeUps, floorRuns.gameWakeUps)), "", ""});

    const auto gameLatency = pickValues(gameRuns.picks, &Pick::latencyMs), floorLatency = pickValues(floorRuns.picks, &Pick::latencyMs);
    const auto gameExtra = pickValues(gameRuns.picks, &Pick::extraMs), floorExtra = pickValues(floorRuns.picks, &Pick::extraMs);
    const auto serverLatency = pickValues(serverRuns.picks, &Pick::latencyMs), serverExtra = pickValues(serverRuns.picks, &Pick::extraMs);
    const double latencyTarget = BufferMs + 5;
    rows.push_back({"pick: click to first sample, ms", fmt(median(gameLatency), 1), fmt(median(floorLatency), 1),
                    times(median(gameLatency) / median(floorLatency)), "<= " + fmt(latencyTarget, 1),
                    verdict(median(gameLatency) <= latencyTarget, sessions), fmt(median(serverLatency), 1)});
    rows.push_back({"  worst pick", fmt(maximum(gameLatency), 1), fmt(maximum(floorLatency), 1), "", "", "", fmt(maximum(serverLatency), 1)});
    rows.push_back({"pick: blocks beyond the sound, ms", fmt(median(gameExtra), 1), fmt(median(floorExtra), 1),
                    times(median(gameExtra) / median(floorExtra)), "<= 15", verdict(median(gameExtra) <= 15, sessions), fmt(median(serverExtra), 1)});
    rows.push_back({"  worst pick", fmt(maximum(gameExtra), 1), fmt(maximum(floorExtra), 1), "", "", "", fmt(maximum(serverExtra), 1)});
    const int gameWhole = wholeCount(gameRuns.picks), floorWhole = wholeCount(floorRuns.picks), serverWhole = wholeCount(serverRuns.picks);
    // Whole in the output, and no click came back before its sound could have ended.
    const bool gameAllWhole = !gameRuns.picks.empty() && gameWhole == int(gameRuns.picks.size()) && !(minimum(gameExtra) < 0);
    rows.push_back({"pick: whole sound in the output", std::to_string(gameWhole) + "/" + std::to_string(gameRuns.picks.size()),
                    std::to_string(floorWhole) + "/" + std::to_string(floorRuns.picks.size()), "", "all", verdict(gameAllWhole, sessions),
                    std::to_string(serverWhole) + "/" + std::to_string(serverRuns.picks.size())});

    std::printf("\nZelbo against the floor (Qt %s widgets, same window, %d icon buttons); %d start-ups and %d "
                "sessions each, turn about.\nAudio: SDL disk driver, device buffer %d frames = %.1f ms.\n\n",
                ZELBO_QT_VERSION, Cards::Count, o.rounds + o.sessions, o.sessions, SdlCardSound::BufferFrames,
                BufferMs);
    const bool withServer = !serverRuns.picks.empty();
    if (withServer)
        std::printf("Through PipeWire: a private server with a null sink recorded from its monitor, SDL choosing "
                    "its driver; times from the release to the sound reaching the recording.\n\n");
    printTable(rows, withServer);

    for (const auto *side : {&gameRuns, &floorRuns, &serverRuns}) {
        for (const Pick &p : side->picks)
            if (!p.valid)
                std::printf("%s: a pick was not measured: %s\n",
                            side == &gameRuns ? "game" : side == &floorRuns ? "floor" : "game through PipeWire", p.problem.c_str());
    }
    if (o.raw)
        printRaw(gameRuns, floorRuns, serverRuns);
    return allMet ? 0 : 1;
}
