// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// The recording clock, on made-up histories of a recorder's writes whose every frame's
// moment is known. No date may fall more than a quantum before its frame was played: a
// date too early would hide a late sound. And a recorder that wakes late must never pass
// for the graph standing still, or a dropout of the game's would go unjudged.
#include "measure/recordingclock.h"

#include <QTest>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

using namespace measure;
using namespace std::chrono;

namespace {

// A simulated server and recorder: the graph hands the sink a quantum per cycle, the
// recorder writes whole 40 ms fragments 0.2 to 5 ms late, and a cycle may be lost to the
// recording altogether.
constexpr long long Rate = 44100;
constexpr long long SimulatedStart = 1'000'000'000'000LL;
constexpr long long MostLateNs = 5'000'000;
constexpr long long FragmentFrames = Rate * 40 / 1000;

long long framesNs(long long frames)
{
    return frames * 1'000'000'000LL / Rate;
}

struct Lost
{
    double atSeconds;
    double ms;
};

struct Recorded
{
    std::vector<RecordingWrite> writes;
    std::vector<long long> playedAt; // each recorded frame, as if the sink played steadily
};

Recorded record(int quantum, const std::vector<Lost> &lost, long long seconds)
{
    Recorded r;
    std::minstd_rand random(7);
    long long sent = 0, lastWrite = SimulatedStart;
    for (long long k = 0; k * quantum < seconds * Rate; ++k) {
        const long long cycleAt = SimulatedStart + framesNs(k * quantum);
        const bool dropped = std::any_of(lost.begin(), lost.end(), [&](const Lost &l) {
            const long long from = SimulatedStart + static_cast<long long>(l.atSeconds * 1e9);
            return cycleAt >= from && cycleAt < from + static_cast<long long>(l.ms * 1e6);
        });
        if (dropped)
            continue;
        for (long long j = 0; j < quantum; ++j)
            r.playedAt.push_back(cycleAt + framesNs(j));
        const long long before = sent;
        while (static_cast<long long>(r.playedAt.size()) - sent >= FragmentFrames)
            sent += FragmentFrames;
        if (sent != before) {
            const long long late = 200'000 + static_cast<long long>(random() % 4'800'000);
            lastWrite = std::max(lastWrite, cycleAt + late);
            r.writes.push_back({lastWrite, sent * 4});
        }
    }
    return r;
}

constexpr long long BytesPerMs = 44100 * 4 / 1000;
constexpr milliseconds Start = 100s;

// A recorder writing every 40 ms what the graph has played, late by 0 to 30 ms, over six
// seconds. At `stallAt` the graph stops for `stall` and then runs on (`catchUp`: it plays
// what it missed at once, as a recorder that woke late reads it all). A write
// `lateWriteBy` late with what it would have had on time comes at `lateWriteAt`.
struct History
{
    milliseconds stallAt{-1};
    milliseconds stall{0};
    bool catchUp = false;
    milliseconds lateWriteAt{-1};
    milliseconds lateWriteBy{0};

    std::vector<RecordingWrite> writes() const
    {
        std::vector<RecordingWrite> out;
        for (int k = 1; k * 40 <= 6000; ++k) {
            const milliseconds due(k * 40);
            const milliseconds late = due == lateWriteAt ? lateWriteBy : milliseconds((k * 7) % 31);
            milliseconds at = due + late;
            milliseconds played = due;
            if (stallAt >= 0ms && due > stallAt) {
                if (!catchUp)
                    played -= std::min(stall, due - stallAt);
                else if (due <= stallAt + stall)
                    at = stallAt + stall + late;
            }
            out.push_back({nanoseconds(Start + at).count(), played.count() * BytesPerMs});
        }
        return out;
    }
};

} // namespace

Q_DECLARE_METATYPE(std::vector<Lost>)
Q_DECLARE_METATYPE(History)

class TestRecordingClock : public QObject
{
    Q_OBJECT

private slots:
    void datesNoFrameBeforeItWasPlayed_data()
    {
        QTest::addColumn<int>("quantum");
        QTest::addColumn<std::vector<Lost>>("lost");
        QTest::newRow("quantum 1024, nothing lost") << 1024 << std::vector<Lost>{};
        QTest::newRow("quantum 256, nothing lost") << 256 << std::vector<Lost>{};
        QTest::newRow("quantum 256, one cycle lost") << 256 << std::vector<Lost>{{1.0, 5.9}};
        QTest::newRow("quantum 256, 40 ms lost twice") << 256 << std::vector<Lost>{{0.8, 40.0}, {2.0, 40.0}};
        QTest::newRow("quantum 512, 100 ms lost") << 512 << std::vector<Lost>{{0.5, 100.0}};
    }

    void datesNoFrameBeforeItWasPlayed()
    {
        QFETCH(int, quantum);
        QFETCH(std::vector<Lost>, lost);
        const Recorded r = record(quantum, lost, 3);
        const long long recordedFrames = r.writes.back().bytes / 4;
        for (long long frame = 0; frame < recordedFrames; frame += Rate / 100) {
            const auto dated = RecordingWrites::playedBy(r.writes, frame * 4);
            QVERIFY(dated);
            const long long played = r.playedAt[std::size_t(frame)];
            QVERIFY2(*dated >= played - framesNs(quantum),
                     qPrintable(
                         QStringLiteral("frame %1 dated %2 ms early").arg(frame).arg(double(played - *dated) / 1e6)));
            // The first write holding it bounds it tightly when nothing was lost in between.
            const auto next = std::find_if(r.writes.begin(), r.writes.end(),
                                           [&](const RecordingWrite &w) { return w.bytes > frame * 4; });
            const long long newest = next->bytes / 4 - 1;
            if (r.playedAt[std::size_t(newest)] - played == framesNs(newest - frame))
                QVERIFY2(
                    *dated <= played + MostLateNs,
                    qPrintable(
                        QStringLiteral("frame %1 dated %2 ms late").arg(frame).arg(double(*dated - played) / 1e6)));
        }
    }

    // Where a pick's sound is looked for: what was recorded by the click was played by then.
    void searchesFromNoFrameAfterTheMoment_data() { datesNoFrameBeforeItWasPlayed_data(); }

    void searchesFromNoFrameAfterTheMoment()
    {
        QFETCH(int, quantum);
        QFETCH(std::vector<Lost>, lost);
        const Recorded r = record(quantum, lost, 3);
        QVERIFY(!RecordingWrites::recordedBy(r.writes, r.writes.front().t - 1));
        for (long long t = r.writes.front().t; t < r.writes.back().t; t += 10'000'000) {
            const auto bytes = RecordingWrites::recordedBy(r.writes, t);
            QVERIFY(bytes && *bytes > 0);
            QVERIFY(r.playedAt[std::size_t(*bytes / 4 - 1)] <= t + framesNs(quantum));
        }
    }

    void stoodStill_data()
    {
        QTest::addColumn<History>("history");
        QTest::addColumn<int>("fromMs"); // judged between these, from the recording's start
        QTest::addColumn<int>("toMs");
        // What it must report, in ms: the time stood still, and up to the recorder's own
        // lateness (0 to 30 ms) more, as the least lateness over a few writes is not 0.
        QTest::addColumn<int>("least");
        QTest::addColumn<int>("most");
        QTest::newRow("steady") << History{} << 3000 << 6000 << 0 << 30;
        QTest::newRow("stood still 150 ms") << History{.stallAt = 4000ms, .stall = 150ms} << 3000 << 6000 << 150 << 180;
        QTest::newRow("stood still 60 ms") << History{.stallAt = 4000ms, .stall = 60ms} << 3000 << 6000 << 60 << 90;
        // The recorder, not the graph: everything played reaches the file, only later.
        QTest::newRow("recorder woke 150 ms late")
            << History{.stallAt = 4000ms, .stall = 150ms, .catchUp = true} << 3000 << 6000 << 0 << 30;
        QTest::newRow("one write 200 ms late")
            << History{.lateWriteAt = 4000ms, .lateWriteBy = 200ms} << 3000 << 6000 << 0 << 30;
        QTest::newRow("stood still before the moments judged")
            << History{.stallAt = 2000ms, .stall = 150ms} << 4500 << 6000 << 0 << 30;
        // Too near the end to tell from one late write: not yet counted.
        QTest::newRow("stood still at the last write")
            << History{.stallAt = 5900ms, .stall = 150ms} << 3000 << 6000 << 0 << 30;
    }
    void stoodStill()
    {
        QFETCH(History, history);
        QFETCH(int, fromMs);
        QFETCH(int, toMs);
        QFETCH(int, least);
        QFETCH(int, most);
        const long long stood = duration_cast<milliseconds>(
                                    nanoseconds(RecordingWrites::stoodStill(
                                        history.writes(), nanoseconds(Start + milliseconds(fromMs)).count(),
                                        nanoseconds(Start + milliseconds(toMs) + 30ms).count())))
                                    .count();
        QVERIFY2(stood >= least && stood <= most, qPrintable(QStringLiteral("%1 ms").arg(stood)));
    }
};

QTEST_GUILESS_MAIN(TestRecordingClock)
#include "tst_recordingclock.moc"
