// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// The recording's clock against a simulated server and recorder whose every frame's moment
// is known: the graph hands the sink a quantum per cycle, the recorder writes whole 40 ms
// fragments 0.2 to 5 ms late, and a cycle may be lost to the recording altogether. No date
// may fall more than a quantum before the frame was played, nor, with nothing lost before
// the next write, more than the recorder's lateness after it.
#include "recording.h"

#include <QTest>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr long long Rate = 44100;
constexpr long long Start = 1'000'000'000'000LL;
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
    long long sent = 0, lastWrite = Start;
    for (long long k = 0; k * quantum < seconds * Rate; ++k) {
        const long long cycleAt = Start + framesNs(k * quantum);
        const bool dropped = std::any_of(lost.begin(), lost.end(), [&](const Lost &l) {
            const long long from = Start + static_cast<long long>(l.atSeconds * 1e9);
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

} // namespace

Q_DECLARE_METATYPE(std::vector<Lost>)

class RecordingWritesTest : public QObject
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
                     qPrintable(QStringLiteral("frame %1 dated %2 ms early").arg(frame).arg(double(played - *dated) / 1e6)));
            // The first write holding it bounds it tightly when nothing was lost in between.
            const auto next = std::find_if(r.writes.begin(), r.writes.end(),
                                           [&](const RecordingWrite &w) { return w.bytes > frame * 4; });
            const long long newest = next->bytes / 4 - 1;
            if (r.playedAt[std::size_t(newest)] - played == framesNs(newest - frame))
                QVERIFY2(*dated <= played + MostLateNs,
                         qPrintable(QStringLiteral("frame %1 dated %2 ms late").arg(frame).arg(double(*dated - played) / 1e6)));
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
};

QTEST_GUILESS_MAIN(RecordingWritesTest)
#include "tst_recordingwrites.moc"
