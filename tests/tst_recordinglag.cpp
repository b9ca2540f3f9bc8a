// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// The sound-server test's recording clock, on made-up histories of a recorder's writes:
// which of them it takes for the server's graph standing still. A recorder that wakes late
// must never pass for one, or a dropout of the game's would go unjudged.

#include "e2e/recordingclock.h"

#include <QTest>

#include <chrono>
#include <vector>

using e2e::RecordingClock;
using e2e::SteadyTime;
using namespace std::chrono;

namespace {

constexpr qint64 BytesPerMs = 44100 * 4 / 1000;
const SteadyTime Start = SteadyTime(100s);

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

    std::vector<RecordingClock::Seen> writes() const
    {
        std::vector<RecordingClock::Seen> out;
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
            out.push_back({Start + at, played.count() * BytesPerMs});
        }
        return out;
    }
};

} // namespace

Q_DECLARE_METATYPE(History)

class TestRecordingLag : public QObject
{
    Q_OBJECT

private slots:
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
        QTest::newRow("stood still at the last write") << History{.stallAt = 5900ms, .stall = 150ms} << 3000 << 6000 << 0 << 30;
    }
    void stoodStill()
    {
        QFETCH(History, history);
        QFETCH(int, fromMs);
        QFETCH(int, toMs);
        QFETCH(int, least);
        QFETCH(int, most);
        const auto stood = RecordingClock::stoodStill(history.writes(), Start + milliseconds(fromMs), Start + milliseconds(toMs) + 30ms);
        QVERIFY2(stood.count() >= least && stood.count() <= most, qPrintable(QStringLiteral("%1 ms").arg(stood.count())));
    }
};

QTEST_GUILESS_MAIN(TestRecordingLag)
#include "tst_recordinglag.moc"
