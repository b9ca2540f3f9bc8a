// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "report.h"

#include "measure/statistics.h"
#include "core/cards.h"
#include "sound/cardsoundplayer.h"
#include "sound/deviceformat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using measure::maximum;
using measure::median;
using measure::minimum;
using measure::pairedRatio;

namespace {

// The playing time of one device buffer, which the click-to-sound target allows for. Starting from
// 1000.0 keeps the division in floating point: 441 frames at 44100 Hz would give 10 ms.
constexpr double BufferMs = 1000.0 * DeviceFormat::BufferFrames / DeviceFormat::Rate;
// The game's first window against the floor's: all it adds before it shows is its own
// pictures and the model behind them.
constexpr double StartupTarget = 1.05;
// The highest ratio of the game's peak memory to the floor's that still passes: against a floor of
// 50 MiB, 55 MiB.
constexpr double MemoryTarget = 1.10;

// Every figure in the tables goes through here. NaN, which 0 / 0 gives for instance, prints as "-"
// instead of a number.
std::string fmt(double v, int decimals)
{
    if (std::isnan(v))
        return "-";
    std::array<char, 32> s{};
    std::snprintf(s.data(), s.size(), "%.*f", decimals, v);
    return s.data();
}

// Rounds for display only, while the verdicts compare the unrounded ratio: 1.054 prints as "1.05x"
// and still fails a limit of 1.05.
std::string times(double ratio)
{
    return std::isnan(ratio) ? "-" : fmt(ratio, 2) + "x";
}

// One line of the main table, already turned into text. printReport fills it by position, so the
// order of the fields is also the order of the columns, and a new field has to be added to cells()
// and to the head in printTable as well.
struct Row
{
    std::string what, game, floor, ratio, target, met;

    std::vector<std::string> cells() const { return {what, game, floor, ratio, target, met}; }
};

// Columns as wide as their widest cell, two spaces apart, a rule under the head.
void printGrid(const std::vector<std::vector<std::string>> &lines)
{
    std::vector<std::size_t> widths;
    for (const auto &cells : lines) {
        // Lines may differ in length: the widths grow to the longest one, and a shorter line
        // simply stops early.
        widths.resize(std::max(widths.size(), cells.size()), 0);
        for (std::size_t i = 0; i < cells.size(); ++i)
            widths[i] = std::max(widths[i], cells[i].size());
    }
    auto print = [&](const std::vector<std::string> &cells) {
        std::string line;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            std::string cell = cells[i];
            // This only ever pads, because the width is the largest size found in the column.
            // Sizes are bytes, so a cell with multi-byte characters would be padded too little.
            cell.resize(widths[i], ' ');
            line += cell + (i + 1 < cells.size() ? "  " : "");
        }
        // Rows with empty last cells, such as "worst pick", would otherwise end in a run of
        // spaces.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        std::printf("%s\n", line.c_str());
    };
    for (std::size_t n = 0; n < lines.size(); ++n) {
        print(lines[n]);
        // The first line is taken as the head, so callers must put it there.
        if (n == 0) {
            std::string rule;
            for (std::size_t i = 0; i < widths.size(); ++i)
                rule += std::string(widths[i], '-') + (i + 1 < widths.size() ? "  " : "");
            std::printf("%s\n", rule.c_str());
        }
    }
}

void printTable(const std::vector<Row> &rows)
{
    std::vector<std::vector<std::string>> lines{
        Row{"measure (median)", "game", "floor", "ratio", "target", "met"}.cells()};
    for (const Row &r : rows)
        lines.push_back(r.cells());
    printGrid(lines);
}

// Takes one figure, chosen by the member pointer, from each pick that could be measured. The
// result can be shorter than `picks`, so its indexes are not pick numbers.
std::vector<double> pickValues(const std::vector<MeasuredPick> &picks, double MeasuredPick::*field)
{
    std::vector<double> v;
    for (const MeasuredPick &p : picks)
        if (p.valid)
            v.push_back(p.*field);
    return v;
}

// Counts over all picks, measured or not, so it is to be set against picks.size() and not against
// the number of values pickValues returns.
int wholeCount(const std::vector<MeasuredPick> &picks)
{
    return int(std::count_if(picks.begin(), picks.end(), [](const MeasuredPick &p) { return p.whole; }));
}

std::string ofAll(std::size_t count, std::size_t all)
{
    return std::to_string(count) + "/" + std::to_string(all);
}

// One row per output and buffer size: the picks' times and how many were whole, and the picks that
// were not, against the steady tone at the same moment.
void printServerTable(const std::vector<ServerRun> &runs)
{
    // One run with a control is enough to give every row the four extra columns. The head and the
    // cells test the same flag, which keeps them equally long.
    const bool controlled = std::any_of(runs.begin(), runs.end(),
                                        [](const ServerRun &r) { return r.controlSessions > 0; });
    std::vector<std::vector<std::string>> lines{{"output, device buffer", "timed", "click to sound, ms", "worst",
                                                 "blocks past the sound, ms", "worst", "whole"}};
    if (controlled) {
        // In the same order as the cells pushed for each run below.
        for (const char *head :
             {"not whole, control whole", "not whole, control broke too", "not whole, not judged", "control breaks"})
            lines.front().emplace_back(head);
    }
    for (const ServerRun &run : runs) {
        const std::vector<MeasuredPick> &picks = run.measured.picks;
        const auto latency = pickValues(picks, &MeasuredPick::latencyMs);
        const auto extra = pickValues(picks, &MeasuredPick::extraMs);
        // "timed" and "whole" share the same total but count different things: with 12 picks of
        // which one could not be timed, "timed" reads 11/12, and the medians and worst values rest
        // on those 11.
        std::vector<std::string> cells{run.name(),
                                       ofAll(latency.size(), picks.size()),
                                       fmt(median(latency), 1),
                                       fmt(maximum(latency), 1),
                                       fmt(median(extra), 1),
                                       fmt(maximum(extra), 1),
                                       ofAll(std::size_t(wholeCount(picks)), picks.size())};
        if (controlled) {
            // Counts the picks that were not whole and whose control was in the given state. With
            // 10 of 12 picks whole, only the other 2 can appear in these columns, so a sound cut
            // while the control played on stands apart from one cut along with it.
            auto broken = [&](ControlAtPick control) {
                return std::to_string(std::count_if(picks.begin(), picks.end(), [&](const MeasuredPick &p) {
                    return !p.whole && p.control == control;
                }));
            };
            cells.push_back(broken(ControlAtPick::Whole));
            cells.push_back(broken(ControlAtPick::Broke));
            cells.push_back(broken(ControlAtPick::NotJudged));
            cells.push_back(std::to_string(run.controlBreaks) + " in " + fmt(run.controlSeconds, 0) + " s");
        }
        lines.push_back(std::move(cells));
    }
    printGrid(lines);
}

// Prints the values behind the medians in the order they were taken, to three decimals, so an
// outlier or a drift over the run can be seen. A series without values still prints its name.
void printRaw(const Measurements &gameRuns, const Measurements &floorRuns, const std::vector<ServerRun> &serverRuns)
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
        dump("pick_latency_ms", pickValues(side->picks, &MeasuredPick::latencyMs));
        dump("pick_extra_ms", pickValues(side->picks, &MeasuredPick::extraMs));
        // An unmeasured pick has no value in the series above, so its problem takes the place of
        // its timeline here.
        for (const MeasuredPick &p : side->picks)
            std::printf("  %s\n", p.valid ? p.timeline.c_str() : p.problem.c_str());
    }
    for (const ServerRun &run : serverRuns) {
        std::printf("\n[game through PipeWire, %s]\n", run.name().c_str());
        dump("pick_latency_ms", pickValues(run.measured.picks, &MeasuredPick::latencyMs));
        dump("pick_extra_ms", pickValues(run.measured.picks, &MeasuredPick::extraMs));
        for (const MeasuredPick &p : run.measured.picks) {
            // Goes by the control's state alone; a pick whose control is in neither of these two
            // states gets no remark.
            const char *control = p.control == ControlAtPick::Whole   ? " [not whole; the control played whole]"
                                  : p.control == ControlAtPick::Broke ? " [not whole; the control broke too]"
                                                                      : "";
            std::printf("  %s%s\n", p.valid ? p.timeline.c_str() : p.problem.c_str(), control);
        }
        for (const std::string &r : run.recordings)
            std::printf("  %s\n", r.c_str());
    }
}

} // namespace

// Builds the rows of the main table first, each judged row passing through verdict(), which
// gathers the outcome in allMet. Only then does it print the heading, the table, the unmeasured
// picks, the server section and, on request, the raw values. The return value is the bench's exit
// code: 0 when every judged target was met, 1 when one was missed; bench/main.cpp keeps 2 for
// errors.
int printReport(const Measurements &gameRuns, const Measurements &floorRuns, const std::vector<ServerRun> &serverRuns,
                const Options &o)
{
    std::vector<Row> rows;
    bool allMet = true;
    // A measure with no values (e.g. --sessions 0) is left out of the verdict.
    auto verdict = [&](bool met, bool measured = true) {
        // Returns before allMet is touched, so a run with --sessions 0 can still end in 0 on its
        // start-up rows.
        if (!measured)
            return std::string("-");
        // One miss stays for the whole report. A NaN figure makes its comparison false, so in a
        // row that counts as measured it reads "NO".
        allMet = allMet && met;
        return std::string(met ? "yes" : "NO");
    };
    // Stands for all the rows that need a session. Start-up and memory test their own series
    // instead, as they can have values without one.
    const bool sessions = !gameRuns.idleCpuMs.empty();

    // Worked out from the two full series, not from the medians printed beside it, so the two
    // figures in the row need not divide to this ratio.
    const double startRatio = pairedRatio(gameRuns.startupMs, floorRuns.startupMs);
    rows.push_back({"start-up to first paint, ms", fmt(median(gameRuns.startupMs), 1),
                    fmt(median(floorRuns.startupMs), 1), times(startRatio), "<= " + times(StartupTarget),
                    verdict(startRatio <= StartupTarget, !gameRuns.startupMs.empty())});
    // Shown to explain the row above; with no target and no call to verdict() it cannot change the
    // result.
    rows.push_back({"  of which loading libraries, ms", fmt(median(gameRuns.librariesMs), 1),
                    fmt(median(floorRuns.librariesMs), 1),
                    times(pairedRatio(gameRuns.librariesMs, floorRuns.librariesMs)), "", ""});
    const double memRatio = pairedRatio(gameRuns.peakMiB, floorRuns.peakMiB);
    rows.push_back({"peak RSS at first paint, MiB", fmt(median(gameRuns.peakMiB), 1), fmt(median(floorRuns.peakMiB), 1),
                    times(memRatio), "<= " + times(MemoryTarget),
                    verdict(memRatio <= MemoryTarget, !gameRuns.peakMiB.empty())});

    const std::string per = "per " + fmt(o.idleSeconds, 0) + " s";
    const double idleCpu = median(gameRuns.idleCpuMs);
    // Held to exactly 0, whatever the floor used. A median of 0.0004 ms would print as 0.000 and
    // still read "NO".
    rows.push_back({"idle, no game: CPU ms " + per, fmt(idleCpu, 3), fmt(median(floorRuns.idleCpuMs), 3), "-", "0",
                    verdict(idleCpu == 0, sessions)});
    rows.push_back({"idle, no game: wake-ups " + per, fmt(median(gameRuns.idleWakeUps), 0),
                    fmt(median(floorRuns.idleWakeUps), 0), "-", "", ""});
    // CPU time as a share of the idle stretch: 50 ms in 10 s is 50 / 10000 * 100 = 0.5 %, so the 1
    // % limit stands for 100 ms there.
    auto percentOfCore = [&](double cpuMs) { return cpuMs / (o.idleSeconds * 1000) * 100; };
    const double gameCpuPct = percentOfCore(median(gameRuns.gameCpuMs));
    rows.push_back({"in a game, no clicks: CPU % of a core", fmt(gameCpuPct, 3),
                    fmt(percentOfCore(median(floorRuns.gameCpuMs)), 3),
                    times(pairedRatio(gameRuns.gameCpuMs, floorRuns.gameCpuMs)), "< 1 %",
                    verdict(gameCpuPct < 1, sessions)});
    rows.push_back({"in a game, no clicks: wake-ups " + per, fmt(median(gameRuns.gameWakeUps), 0),
                    fmt(median(floorRuns.gameWakeUps), 0),
                    times(pairedRatio(gameRuns.gameWakeUps, floorRuns.gameWakeUps)), "", ""});

    const auto gameLatency = pickValues(gameRuns.picks, &MeasuredPick::latencyMs);
    const auto floorLatency = pickValues(floorRuns.picks, &MeasuredPick::latencyMs);
    const auto gameExtra = pickValues(gameRuns.picks, &MeasuredPick::extraMs);
    const auto floorExtra = pickValues(floorRuns.picks, &MeasuredPick::extraMs);
    // A sound queued just after the device took a buffer waits for the next one, so a whole buffer
    // is allowed, plus 5 ms for everything else. A 10 ms buffer would make the limit 15 ms.
    const double latencyTarget = BufferMs + 5;
    // Here the ratio is that of the medians. pickValues drops unmeasured picks, so the two series
    // can differ in length and their entries need not belong together.
    rows.push_back({"pick: click to first sample, ms", fmt(median(gameLatency), 1), fmt(median(floorLatency), 1),
                    times(median(gameLatency) / median(floorLatency)), "<= " + fmt(latencyTarget, 1),
                    verdict(median(gameLatency) <= latencyTarget, sessions)});
    // For information only: the target holds for the median, so a single slow pick shows here
    // without failing the bench.
    rows.push_back({"  worst pick", fmt(maximum(gameLatency), 1), fmt(maximum(floorLatency), 1), "", "", ""});
    rows.push_back({"pick: blocks beyond the sound, ms", fmt(median(gameExtra), 1), fmt(median(floorExtra), 1),
                    times(median(gameExtra) / median(floorExtra)), "<= 15",
                    verdict(median(gameExtra) <= 15, sessions)});
    rows.push_back({"  worst pick", fmt(maximum(gameExtra), 1), fmt(maximum(floorExtra), 1), "", "", ""});
    const int gameWhole = wholeCount(gameRuns.picks), floorWhole = wholeCount(floorRuns.picks);
    // Whole in the output, and no click came back before its sound could have ended.
    const bool gameAllWhole = !gameRuns.picks.empty() && gameWhole == int(gameRuns.picks.size())
                              && !(minimum(gameExtra) < 0);
    // Can read "NO" beside a full count: with 12/12 whole, one pick that came back 0.3 ms before
    // its sound's end has an extra of -0.3 and fails the row.
    rows.push_back({"pick: whole sound in the output",
                    std::to_string(gameWhole) + "/" + std::to_string(gameRuns.picks.size()),
                    std::to_string(floorWhole) + "/" + std::to_string(floorRuns.picks.size()), "", "all",
                    verdict(gameAllWhole, sessions)});

    // Sessions count as start-ups too: the defaults of 20 rounds and 3 sessions print as 23
    // start-ups and 3 sessions each.
    std::printf(
        "\nZelbo against the floor (Qt %s widgets, same window, captions and %d icon buttons); %d start-ups and %d "
        "sessions each, turn about.\nAudio: SDL disk driver, device buffer %d frames = %.1f ms.\n\n",
        ZELBO_QT_VERSION, Cards::Count, o.rounds + o.sessions, o.sessions, DeviceFormat::BufferFrames, BufferMs);
    printTable(rows);
    // The medians leave these picks out silently, so each is named here with its reason, even
    // without --raw.
    for (const auto *side : {&gameRuns, &floorRuns}) {
        for (const MeasuredPick &p : side->picks)
            if (!p.valid)
                std::printf("%s: a pick was not measured: %s\n", side == &gameRuns ? "game" : "floor",
                            p.problem.c_str());
    }

    // Nothing in this part calls verdict(), so the server runs cannot change the exit code.
    if (!serverRuns.empty()) {
        std::printf("\nThrough PipeWire: a private server with a null sink recorded from its monitor and driving the "
                    "graph as a sound card does; a row for each output and buffer; times from the release to the sound "
                    "reaching the recording, dated by the recording's own clock. Not judged.\n");
        std::printf("Control: a steady tone played on a second sink of the same graph through the game's output "
                    "code, the same output and buffer size; a broken pick is set against it from 250 ms before its "
                    "release to the end of its window.\n");
        std::printf("\n");
        printServerTable(serverRuns);
        for (const ServerRun &run : serverRuns) {
            for (const MeasuredPick &p : run.measured.picks)
                if (!p.valid)
                    std::printf("through PipeWire, %s: a pick was not measured: %s\n", run.name().c_str(),
                                p.problem.c_str());
            // Troubles of the run as a whole, which belong to no single pick.
            for (const std::string &problem : run.problems)
                std::printf("through PipeWire, %s: %s\n", run.name().c_str(), problem.c_str());
        }
    }
    if (o.raw)
        printRaw(gameRuns, floorRuns, serverRuns);
    return allMet ? 0 : 1;
}
