// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// The records file when the program dies mid-write: a writer loops the game's own
// RecordsFile::write over two tables and is killed with SIGKILL at random moments. Each
// time the file must be one of the two tables, whole.
#include "e2e.h"
#include "killtables.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <array>
#include <csignal>

using namespace e2e;

class TestE2ERecordsKill : public QObject
{
    Q_OBJECT

private slots:
    void killedMidWriteLeavesAWholeTable()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("soni.dat"));
        const QByteArray first = tableBytes(KillTables::First);
        const QByteArray second = tableBytes(KillTables::Second);
        const quint32 seed = QRandomGenerator::system()->generate();
        QRandomGenerator random(seed);
        qInfo("seed %u", seed);

        std::array<int, 2> seen = {0, 0};
        constexpr int Kills = 200;
        for (int kill = 1; kill <= Kills; ++kill) {
            QProcess writer;
            writer.start(QStringLiteral(RECORDS_WRITER), {path});
            QVERIFY2(writer.waitForReadyRead(20000), qPrintable(writer.readAllStandardError()));
            // A random moment is the point: the kill must land anywhere in the writes.
            QThread::usleep(random.bounded(20000));
            ::kill(pid_t(writer.processId()), SIGKILL);
            QVERIFY(writer.waitForFinished(10000));
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

            const QByteArray bytes = readFile(path);
            QVERIFY2(bytes == first || bytes == second, qPrintable(QStringLiteral("after kill %1: %2 bytes:\n%3")
                                                                       .arg(kill)
                                                                       .arg(bytes.size())
                                                                       .arg(QString::fromUtf8(bytes))));
            ++seen[bytes == second];
        }
        // Killed in all sorts of places: both tables were left behind.
        qInfo("%d kills: the first table %d times, the second %d times; %lld temporary files left", Kills, seen[0],
              seen[1], QDir(dir.path()).entryList(QDir::Files).size() - 1LL);
        QVERIFY(seen[0] > 0 && seen[1] > 0);
    }
};

QTEST_GUILESS_MAIN(TestE2ERecordsKill)
#include "tst_e2e_records_kill.moc"
