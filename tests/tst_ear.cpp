// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// The end-to-end tests' ear, on recordings made up here: which faults of a server it lets
// through as dropouts, and which breaks of a sound it never does.

#include "measure/ear.h"
#include "sound/loudness.h"
#include "sound/panlaw.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstddef>
#include <numbers>

using measure::Ear;
using measure::Samples;

namespace {

constexpr int Rate = 44100;
constexpr int Quantum = 256;

// A tone of `hz`, its two channels unlike each other, so a channel lost shows.
Samples tone(double hz, int frames)
{
    Samples s(std::size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / Rate;
        s[2 * std::size_t(i)] = qint16(std::lround(8000 * std::sin(2 * std::numbers::pi * hz * t)));
        s[2 * std::size_t(i) + 1] = qint16(std::lround(6000 * std::sin(2 * std::numbers::pi * hz * 1.5 * t)));
    }
    return s;
}

Samples silence(int frames)
{
    Samples s(std::size_t(frames) * 2, 0);
    return s;
}

Samples operator+(Samples a, const Samples &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Samples slice(const Samples &s, int from, int to)
{
    Samples part(s.begin() + 2 * std::ptrdiff_t(from), s.begin() + 2 * std::ptrdiff_t(to));
    return part;
}

const Samples &first()
{
    static const Samples s = tone(440, Rate / 2);
    return s;
}

const Samples &second()
{
    static const Samples s = tone(660, Rate / 2);
    return s;
}

// The first sound with the second mixed in from frame `from` on, each at half strength.
Samples secondOver(int from)
{
    Samples mixed = first();
    for (std::size_t i = 2 * std::size_t(from); i < mixed.size(); ++i)
        mixed[i] = qint16(mixed[i] / 2 + second()[i - 2 * std::size_t(from)] / 2);
    return mixed;
}

// As a recorder leaves it: raw samples, nothing else.
bool writeRecording(const QString &path, const Samples &recording)
{
    QFile file(path);
    const qint64 bytes = qint64(recording.size()) * 2;
    return file.open(QIODevice::WriteOnly)
           && file.write(reinterpret_cast<const char *>(recording.data()), bytes) == bytes;
}

} // namespace

class TestEar : public QObject
{
    Q_OBJECT

private slots:
    void hearsThroughDropoutsOnly_data()
    {
        QTest::addColumn<Samples>("recording");
        QTest::addColumn<int>("heard");
        QTest::addColumn<int>("dropouts");
        const Samples &s = first();
        const int mid = 40 * Quantum;
        const int end = int(s.size() / 2);
        const Samples before = silence(4410);
        const Samples after = silence(Rate / 2);
        QTest::newRow("whole") << before + s + after << 1 << 0;
        QTest::newRow("a quantum of silence slipped in")
            << before + slice(s, 0, mid) + silence(Quantum) + slice(s, mid, end) + after << 1 << 1;
        QTest::newRow("a quantum lost to silence")
            << before + slice(s, 0, mid) + silence(Quantum) + slice(s, mid + Quantum, end) + after << 1 << 1;
        Samples leftLost = s;
        for (int i = mid; i < mid + Quantum; ++i)
            leftLost[2 * std::size_t(i)] = 0;
        QTest::newRow("a quantum of the left channel lost") << before + leftLost + after << 1 << 1;
        Samples rightLost = s;
        for (int i = mid; i < mid + 2 * Quantum; ++i)
            rightLost[2 * std::size_t(i) + 1] = 0;
        QTest::newRow("two quanta of the right channel lost") << before + rightLost + after << 1 << 1;
        // Through its last loud frame: no different from a sound a quantum short.
        QTest::newRow("its last quantum lost") << before + slice(s, 0, end - Quantum) + after << 1 << 1;
        QTest::newRow("its last quantum lost, the next sound at once")
            << before + slice(s, 0, end - Quantum) + second() + after << Ear::UnknownSound << 0;
        QTest::newRow("cut short") << before + slice(s, 0, mid) + after << Ear::UnknownSound << 0;
        const Samples overrun = secondOver(mid);
        QTest::newRow("another sound over it") << before + overrun + after << Ear::UnknownSound << 0;
        Samples leftGarbled = s;
        for (int i = mid; i < mid + Quantum; ++i)
            leftGarbled[2 * std::size_t(i)] = qint16(-leftGarbled[2 * std::size_t(i)]);
        QTest::newRow("a quantum of one channel wrong, not silent")
            << before + leftGarbled + after << Ear::UnknownSound << 0;
    }
    void hearsThroughDropoutsOnly()
    {
        QFETCH(Samples, recording);
        QFETCH(int, heard);
        QFETCH(int, dropouts);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("out.raw"));
        QVERIFY(writeRecording(path, recording));
        Ear ear(path, {{1, first()}, {2, second()}});
        ear.allowDropouts(50);
        QCOMPARE(ear.next(2000), heard);
        QCOMPARE(int(ear.dropouts().size()), dropouts);
    }

    // A sound placed in a column is named, and where: by the pan law's gains and no other.
    void namesAPlacedSound_data()
    {
        QTest::addColumn<double>("place");
        QTest::addColumn<double>("gain"); // on both channels besides; 1: none
        QTest::addColumn<int>("heard");
        QTest::newRow("centred") << 0.0 << 1.0 << 1;
        QTest::newRow("far left") << -1.0 << 1.0 << 1;
        QTest::newRow("6 x 4, column 4") << 0.2 << 1.0 << 1;
        QTest::newRow("5 x 4, column 4") << 0.5 << 1.0 << 1;
        QTest::newRow("far right, a little louder") << 1.0 << 1.05 << Ear::UnknownSound;
    }
    void namesAPlacedSound()
    {
        QFETCH(double, place);
        QFETCH(double, gain);
        QFETCH(int, heard);
        PanLaw::Gains gains = PanLaw::gainsFor(place, Loudness::measure(first(), 2, Rate).truePeakDb);
        gains.left *= gain;
        gains.right *= gain;
        Samples placed(first().size());
        PanLaw::copyPlaced(first().data(), placed.data(), placed.size(), gains);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("out.raw"));
        QVERIFY(writeRecording(path, silence(4410) + placed + silence(Rate / 2)));
        Ear ear(path, {{1, first()}, {2, second()}});
        QCOMPARE(ear.next(2000), heard);
        if (heard > 0)
            QCOMPARE(ear.place(), place);
    }

    // A broken sound is laid beside what the server did at that moment, so the ear must
    // say where it broke, not where it began.
    void findsWhereASoundBroke_data()
    {
        QTest::addColumn<Samples>("recording");
        QTest::addColumn<int>("dropoutsAllowedMs");
        QTest::addColumn<qint64>("brokeAt");
        const Samples &s = first();
        const int mid = 40 * Quantum;
        const int end = int(s.size() / 2);
        const int lead = 4410;
        const Samples before = silence(lead) + second() + silence(lead);
        const int soundAt = lead + end + lead; // frames before the broken sound
        const Samples after = silence(Rate / 2);
        const qint64 atMid = qint64(soundAt + mid) * 4;
        QTest::newRow("whole") << before + s + after << 0 << qint64(-1);
        QTest::newRow("cut short") << before + slice(s, 0, mid) + after << 50 << atMid;
        QTest::newRow("a quantum lost, no dropouts allowed")
            << before + slice(s, 0, mid) + silence(Quantum) + slice(s, mid + Quantum, end) + after << 0 << atMid;
        const Samples overrun = secondOver(mid);
        QTest::newRow("another sound over it") << before + overrun + after << 50 << atMid;
        // Past a dropout the ear let through, where the recording runs a quantum behind.
        const int late = mid + 10 * Quantum;
        QTest::newRow("cut short after a dropout")
            << before + slice(s, 0, mid) + silence(Quantum) + slice(s, mid, late) + after << 50
            << qint64(soundAt + Quantum + late) * 4;
    }
    void findsWhereASoundBroke()
    {
        QFETCH(Samples, recording);
        QFETCH(int, dropoutsAllowedMs);
        QFETCH(qint64, brokeAt);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("out.raw"));
        QVERIFY(writeRecording(path, recording));
        Ear ear(path, {{1, first()}, {2, second()}});
        ear.allowDropouts(dropoutsAllowedMs);
        QCOMPARE(ear.next(2000), 2);
        QCOMPARE(ear.brokeAt(), qint64(-1));
        QCOMPARE(ear.next(2000), brokeAt < 0 ? 1 : Ear::UnknownSound);
        QCOMPARE(ear.brokeAt(), brokeAt);
    }
};

QTEST_GUILESS_MAIN(TestEar)
#include "tst_ear.moc"
