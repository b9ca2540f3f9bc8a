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
    const auto hc = head.cells(withServer);
    for (std::size_t i = 0; i < hc.size(); ++i)
        widths[i] = std::max(widths[i], hc[i].size());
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

void printRaw(const Samples &g, const Samples &f, const Samples &server)
{
    auto dump = [](const char *name, const std::vector<double> &v) {
        std::printf("%s:", name);
        for (double x : v)
            std::printf(" %.3f", x);
        std::printf("\n");
    };
    for (const auto *side : {&g, &f}) {
        std::printf("\n[%s]\n", side == &g ? "game" : "floor");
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
    if (server.picks.empty())
        return;
    std::printf("\n[game through PipeWire]\n");
    dump("pick_latency_ms", pickValues(server.picks, &Pick::latencyMs));
    dump("pick_extra_ms", pickValues(server.picks, &Pick::extraMs));
    for (const Pick &p : server.picks)
        std::printf("  %s\n", p.valid ? p.timeline.c_str() : p.problem.c_str());
}

} // namespace

int printReport(const Samples &g, const Samples &f, const Samples &server, const Options &o)
{
    std::vector<Row> rows;
    bool allMet = true;
    // A measure with no samples (e.g. --sessions 0) is left out of the verdict.
    auto verdict = [&](bool met, bool measured = true) {
        if (!measured)
            return std::string("-");
        allMet = allMet && met;
        return std::string(met ? "yes" : "NO");
    };
    const bool sessions = !g.idleCpuMs.empty();

    const double startRatio = pairedRatio(g.startupMs, f.startupMs);
    rows.push_back({"start-up to first paint, ms", fmt(median(g.startupMs), 1), fmt(median(f.startupMs), 1),
                    times(startRatio), "<= 1.15x", verdict(startRatio <= 1.15, !g.startupMs.empty())});
    rows.push_back({"  of which loading libraries, ms", fmt(median(g.librariesMs), 1), fmt(median(f.librariesMs), 1),
                    times(pairedRatio(g.librariesMs, f.librariesMs)), "", ""});
    const double memRatio = pairedRatio(g.peakMiB, f.peakMiB);
    rows.push_back({"peak RSS at first paint, MiB", fmt(median(g.peakMiB), 1), fmt(median(f.peakMiB), 1),
                    times(memRatio), "<= 1.15x", verdict(memRatio <= 1.15, !g.peakMiB.empty())});

    const std::string per = "per " + fmt(o.idleSeconds, 0) + " s";
    const double idleCpu = median(g.idleCpuMs);
    rows.push_back({"idle, no game: CPU ms " + per, fmt(idleCpu, 3), fmt(median(f.idleCpuMs), 3), "-", "0",
                    verdict(idleCpu == 0, sessions)});
    rows.push_back({"idle, no game: wake-ups " + per, fmt(median(g.idleWakeUps), 0), fmt(median(f.idleWakeUps), 0),
                    "-", "", ""});
    auto percentOfCore = [&](double cpuMs) { return cpuMs / (o.idleSeconds * 1000) * 100; };
    const double gameCpuPct = percentOfCore(median(g.gameCpuMs));
    rows.push_back({"in a game, no clicks: CPU % of a core", fmt(gameCpuPct, 3), fmt(percentOfCore(median(f.gameCpuMs)), 3),
                    times(pairedRatio(g.gameCpuMs, f.gameCpuMs)), "< 1 %", verdict(gameCpuPct < 1, sessions)});
    rows.push_back({"in a game, no clicks: wake-ups " + per, fmt(median(g.gameWakeUps), 0),
                    fmt(median(f.gameWakeUps), 0), times(pairedRatio(g.gameWakeUps, f.gameWakeUps)), "", ""});

    const auto gl = pickValues(g.picks, &Pick::latencyMs), fl = pickValues(f.picks, &Pick::latencyMs);
    const auto ge = pickValues(g.picks, &Pick::extraMs), fe = pickValues(f.picks, &Pick::extraMs);
    const auto sl = pickValues(server.picks, &Pick::latencyMs), se = pickValues(server.picks, &Pick::extraMs);
    const double latencyTarget = BufferMs + 5;
    rows.push_back({"pick: click to first sample, ms", fmt(median(gl), 1), fmt(median(fl), 1),
                    times(median(gl) / median(fl)), "<= " + fmt(latencyTarget, 1),
                    verdict(median(gl) <= latencyTarget, sessions), fmt(median(sl), 1)});
    rows.push_back({"  worst pick", fmt(maximum(gl), 1), fmt(maximum(fl), 1), "", "", "", fmt(maximum(sl), 1)});
    rows.push_back({"pick: blocks beyond the sound, ms", fmt(median(ge), 1), fmt(median(fe), 1),
                    times(median(ge) / median(fe)), "<= 15", verdict(median(ge) <= 15, sessions), fmt(median(se), 1)});
    rows.push_back({"  worst pick", fmt(maximum(ge), 1), fmt(maximum(fe), 1), "", "", "", fmt(maximum(se), 1)});
    const int gWhole = wholeCount(g.picks), fWhole = wholeCount(f.picks), sWhole = wholeCount(server.picks);
    // Whole in the output, and no click came back before its sound could have ended.
    const bool gAll = !g.picks.empty() && gWhole == int(g.picks.size()) && !(minimum(ge) < 0);
    rows.push_back({"pick: whole sound in the output", std::to_string(gWhole) + "/" + std::to_string(g.picks.size()),
                    std::to_string(fWhole) + "/" + std::to_string(f.picks.size()), "", "all", verdict(gAll, sessions),
                    std::to_string(sWhole) + "/" + std::to_string(server.picks.size())});

    std::printf("\nZelbo against the floor (Qt %s widgets, same window, %d icon buttons); %d start-ups and %d "
                "sessions each, turn about.\nAudio: SDL disk driver, device buffer %d frames = %.1f ms.\n\n",
                ZELBO_QT_VERSION, Cards::Count, o.rounds + o.sessions, o.sessions, SdlCardSound::BufferFrames,
                BufferMs);
    const bool withServer = !server.picks.empty();
    if (withServer)
        std::printf("Through PipeWire: a private server with a null sink recorded from its monitor, SDL choosing "
                    "its driver; times from the release to the sound reaching the recording.\n\n");
    printTable(rows, withServer);

    for (const auto *side : {&g, &f, &server}) {
        for (const Pick &p : side->picks)
            if (!p.valid)
                std::printf("%s: a pick was not measured: %s\n",
                            side == &g ? "game" : side == &f ? "floor" : "game through PipeWire", p.problem.c_str());
    }
    if (o.raw)
        printRaw(g, f, server);
    return allMet ? 0 : 1;
}
