// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// The real program when things around it fail: no sound device, unplayable sound files,
// the audio output lost mid-game, and a records file that cannot be read or written.
#include "e2e.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace e2e;

namespace {

// Without hearing anything: picks `first` with each other card still in play until the two
// lock as a pair. Every pick must return at once; each turn must be over within limitMs.
void findPairBlind(GameProcess &game, int first, int limitMs, int *partner)
{
    *partner = 0;
    const QImage start = game.shot();
    for (int other = 1; other <= 24 && !*partner; ++other) {
        if (other == first || cardLook(start, other) == Look::Locked) // a found card takes no pick
            continue;
        game.clickCard(first);
        QVERIFY2(game.waitFor([&](const QImage &c) { return cardLook(c, first) == Look::Mark; }, limitMs),
                 qPrintable(QStringLiteral("card %1 was not marked").arg(first)));
        QElapsedTimer turn;
        turn.start();
        game.clickCard(other);
        QImage last;
        QVERIFY2(game.waitFor([&](const QImage &c) { return cardLook(c, first) != Look::Mark; }, 10000, &last),
                 qPrintable("the pick never returned; the cards show " + looks(last)));
        QVERIFY2(turn.elapsed() < limitMs,
                 qPrintable(QStringLiteral("a pick took %1 ms to return").arg(turn.elapsed())));
        if (cardLook(last, first) == Look::Locked) {
            QCOMPARE(cardLook(last, other), Look::Locked);
            *partner = other;
        } else {
            QCOMPARE(cardLook(last, first), Look::Back);
        }
    }
    QVERIFY2(*partner, "no card paired with the first");
}

// A folder another user (the one a game runs as) may write in, or not.
void letPlayerWrite(const QString &path, bool writable)
{
    if (geteuid() == 0) {
        QVERIFY(chown(QFile::encodeName(path).constData(), writable ? Nobody : 0, writable ? Nobody : 0) == 0);
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    } else {
        QFile::Permissions p = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                               | QFile::ReadOther | QFile::ExeOther;
        if (writable)
            p |= QFile::WriteOwner;
        QVERIFY(QFile::setPermissions(path, p));
    }
}

} // namespace

class TestE2EFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        NEEDS_PARTS(Part::Display);
        qInfo("records rows run the game as %s", geteuid() == 0 ? "user nobody (setpriv)" : "this user");
    }

    void noSoundDeviceAtAll()
    {
        GameFolder folder(GameFolder::Sounds::Short);
        QVERIFY(folder.isValid());
        const QString audio = folder.file(QStringLiteral("out.raw"));
        GameProcess game(
            {.program = folder.program(), .env = {"SDL_AUDIODRIVER=no-such-driver", "SDL_DISKAUDIOFILE=" + audio}});
        QVERIFY2(game.start(), qPrintable(game.lastError()));
        QElapsedTimer clock;
        QVERIFY(startPlay(game));
        clock.start();

        int partner = 0;
        findPairBlind(game, 1, 500, &partner);
        if (QTest::currentTestFailed())
            return;
        // The clock ran all along: 3 pixels a second. Its seconds are what is timed.
        QTest::qWait(std::max(0, 3000 - int(clock.elapsed())));
        const QImage client = game.shot();
        const int ticks = (3 * 90 - barEnd(client)) / 3;
        const double seconds = double(clock.elapsed()) / 1000.0;
        QVERIFY2(ticks >= int(seconds) - 1 && ticks <= int(seconds) + 1,
                 qPrintable(QStringLiteral("%1 ticks in %2 s").arg(ticks).arg(seconds)));
        QVERIFY(!QFileInfo::exists(audio));
        QVERIFY(game.isRunning());
    }

    void unplayableSoundFilePlaysTheAlert_data()
    {
        QTest::addColumn<int>("file");
        QTest::addColumn<QByteArray>("content"); // null: the file is missing
        QByteArray garbage;
        for (int i = 0; i < 5000; ++i)
            garbage.append(char((i * 7919 + 13) % 251));
        QTest::newRow("missing file") << 4 << QByteArray();
        QTest::newRow("garbage bytes") << 7 << garbage;
        QTest::newRow("RIFF header cut short") << 12 << wavFile(std::vector<qint16>(400, 1000)).left(30);
    }

    void unplayableSoundFilePlaysTheAlert()
    {
        QFETCH(int, file);
        QFETCH(QByteArray, content);
        GameFolder folder(GameFolder::Sounds::Short);
        QVERIFY(folder.isValid());
        const QString name = folder.file(QStringLiteral("%1.dat").arg(file, 2, 10, QLatin1Char('0')));
        QVERIFY(QFile::remove(name));
        if (!content.isNull())
            QVERIFY(writeFile(name, content));

        const QString audio = folder.file(QStringLiteral("out.raw"));
        GameProcess game({.program = folder.program(), .audioFile = audio});
        QVERIFY2(game.start(), qPrintable(game.lastError()));
        QVERIFY(startPlay(game, 3));
        // The alert (key 0) stands for the broken file's two cards, a pair like any other.
        const std::map<int, Samples> sounds = soundsIn(folder.path(), true);
        QVERIFY(!sounds.count(file) && sounds.count(0));
        Ear ear(audio, sounds);
        PerfectEar player(ear, [&](int card) { game.clickCard(card); });
        QVERIFY2(player.playToWin(), qPrintable(player.lastError()));
        QVERIFY(std::count(player.log().begin(), player.log().end(), 0) >= 2);
        QImage client;
        QVERIFY2(game.waitFor([](const QImage &c) { return bannerShown(c) == Banner::Win; }, 5000, &client),
                 bannerName(bannerShown(client)));
    }

    void audioOutputLostMidGame_data()
    {
        QTest::addColumn<bool>("diskFull");
        QTest::newRow("disk full (tiny tmpfs)") << true;
        QTest::newRow("file size limit reached") << false;
    }

    void audioOutputLostMidGame()
    {
        QFETCH(bool, diskFull);
        constexpr qint64 Limit = 1 << 20; // about six seconds of output
        GameFolder folder(GameFolder::Sounds::Short);
        QTemporaryDir outDir;
        QVERIFY(folder.isValid() && outDir.isValid());
        QString audio = outDir.filePath(QStringLiteral("out.raw"));
        std::function<void()> childSetup;
        QString mounted;
        auto unmount = qScopeGuard([&mounted] {
            if (!mounted.isEmpty())
                run(QStringLiteral("umount"), {mounted});
        });
        if (diskFull) {
            const QString tiny = outDir.filePath(QStringLiteral("tiny"));
            QVERIFY(QDir().mkpath(tiny));
            QString error;
            // Only root may mount, and a container may deny even root: the file size limit
            // row stands in then.
            if (!run(QStringLiteral("mount"),
                     {"-t", "tmpfs", "-o", QStringLiteral("size=%1").arg(Limit), "tmpfs", tiny}, nullptr, &error))
                QSKIP(qPrintable("no tmpfs: " + error));
            mounted = tiny;
            audio = tiny + "/out.raw";
        } else {
            childSetup = [] {
                const rlimit limit{rlim_t(Limit), rlim_t(Limit)};
                setrlimit(RLIMIT_FSIZE, &limit);
                std::signal(SIGXFSZ, SIG_IGN); // a failed write, not a killed game
            };
        }
        GameProcess game({folder.program(), audio, {}, 1, false, childSetup});
        QVERIFY2(game.start(), qPrintable(game.lastError()));
        QVERIFY(startPlay(game, 3));

        // Heard at first.
        Ear ear(audio, soundsIn(folder.path()));
        game.clickCard(1);
        QVERIFY2(ear.next() > 0, qPrintable(ear.lastError()));
        game.clickCard(2);
        QVERIFY2(ear.next() > 0, qPrintable(ear.lastError()));

        // Then the output stops growing: SDL gives the device up at its first failed write.
        // Opened again, the output starts over from a shorter file: that is how the ear sees it.
        const auto waitForStall = [&] {
            qint64 size = -1;
            QElapsedTimer stall;
            stall.start();
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    const qint64 now = ear.outputSize();
                    if (now != size) {
                        size = now;
                        stall.restart();
                    }
                    return stall.elapsed() > 500;
                }(),
                20000);
            QVERIFY2(size > Limit - qint64{64} * 1024, qPrintable(QStringLiteral("stalled at %1 bytes").arg(size)));
            ear.skipToEnd();
        };
        waitForStall();
        if (QTest::currentTestFailed())
            return;

        // Picks still mark and lock cards, each returning about as fast as its sound.
        QImage client = game.shot();
        int first = 0;
        for (int n = 1; n <= 24 && !first; ++n)
            if (cardLook(client, n) == Look::Back)
                first = n;
        int partner = 0;
        findPairBlind(game, first, 1200, &partner);
        if (QTest::currentTestFailed())
            return;

        // And are heard again within the same game: a pick gives the lost device up and opens
        // the output afresh. The device plays silence while open, so by now it may be filling
        // up again; a pick then could be cut by the next failed write. Waiting for that loss
        // makes the next pick the one to open the output afresh, every time.
        waitForStall();
        if (QTest::currentTestFailed())
            return;
        client = game.shot();
        int another = 0;
        for (int n = 1; n <= 24 && !another; ++n)
            if (cardLook(client, n) == Look::Back)
                another = n;
        QVERIFY(another);
        game.clickCard(another);
        QVERIFY2(ear.next() > 0, qPrintable(ear.lastError()));

        // A new game opens the output afresh, and is heard again.
        game.clickAt(Layout::End);
        QVERIFY(game.waitFor([](const QImage &c) { return bannerShown(c) == Banner::TimeUp; }, 3000));
        QVERIFY(startPlay(game));
        game.clickCard(5);
        QVERIFY2(ear.next() > 0, qPrintable(ear.lastError()));
        QVERIFY(game.isRunning());
    }

    void recordsFileTrouble_data()
    {
        QTest::addColumn<QByteArray>("content"); // null: no file
        QTest::addColumn<QString>("kind");       // what stands at the file's place
        QTest::addColumn<bool>("folderWritable");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("ranked");

        QByteArray garbage;
        QRandomGenerator bytes(20240611);
        for (int i = 0; i < 3000; ++i)
            garbage.append(char(bytes.bounded(256)));
        const QByteArray seeded = tableBytes(seededRecordLines());
        QTest::newRow("missing: created on the first win") << QByteArray() << "none" << true << true << true;
        // A line that begins with no number stands for 0 s, as the file format has it: no time
        // ranks above it, and the table is written back whole, in ten lines.
        QTest::newRow("garbage bytes: nothing ranks above them") << garbage << "file" << true << true << false;
        QTest::newRow("read-only file") << seeded << "read-only" << true << false << false;
        QTest::newRow("read-only folder") << seeded << "file" << false << false << false;
        // What cannot be read is never written over: it may hold the player's records.
        QTest::newRow("write-only file") << seeded << "write-only" << true << false << false;
        QTest::newRow("a folder named soni.dat") << QByteArray() << "folder" << true << false << false;
        QTest::newRow("a FIFO named soni.dat") << QByteArray() << "fifo" << true << false << false;
        QTest::newRow("a file whose reads fail") << seeded << "failing reads" << true << false << false;
    }

    void recordsFileTrouble()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, kind);
        QFETCH(bool, folderWritable);
        QFETCH(bool, saved);
        QFETCH(bool, ranked);

        GameFolder folder(GameFolder::Sounds::Short);
        QTemporaryDir outDir;
        QVERIFY(folder.isValid() && outDir.isValid());
        letPlayerWrite(outDir.path(), true);
        const QString records = folder.records();
        const QByteArray path = QFile::encodeName(records);
        if (!content.isNull()) {
            QVERIFY(writeFile(records, content));
            if (geteuid() == 0)
                QVERIFY(chown(path.constData(), Nobody, Nobody) == 0);
            const QFile::Permissions mode = kind == "read-only" ? QFile::ReadOwner | QFile::ReadOther
                                            : kind == "write-only"
                                                ? QFile::WriteOwner
                                                : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther;
            QVERIFY(QFile::setPermissions(records, mode));
        } else if (kind == "folder") {
            QVERIFY(QDir().mkdir(records));
        } else if (kind == "fifo") {
            QVERIFY(mkfifo(path.constData(), 0666) == 0);
        }
        QStringList env;
        if (kind == "failing reads") {
            env << QStringLiteral("LD_PRELOAD=" FAILREAD);
            // The sanitizers' runtime wants to be loaded first; the shim only wraps read().
            const QString asan = qEnvironmentVariable("ASAN_OPTIONS");
            env << QStringLiteral("ASAN_OPTIONS=%1%2verify_asan_link_order=0").arg(asan, asan.isEmpty() ? "" : ":");
        }
        letPlayerWrite(folder.path(), folderWritable);
        auto restore = qScopeGuard([&] { letPlayerWrite(folder.path(), true); });

        const QString audio = outDir.filePath(QStringLiteral("out.raw"));
        GameProcess game({.program = folder.program(), .audioFile = audio, .env = env, .asOtherUser = true});
        QVERIFY2(game.start(), qPrintable(game.lastError()));
        QVERIFY(startPlay(game, 3));
        Ear ear(audio, soundsIn(folder.path()));
        PerfectEar player(ear, [&](int card) { game.clickCard(card); });
        QVERIFY2(player.playToWin(), qPrintable(player.lastError()));

        auto boxes = [&] { return X::windows(QStringLiteral("^Zelbo !!$"), game.pid()).size() - 1; };
        if (saved) {
            QVERIFY(game.waitFor([](const QImage &c) { return bannerShown(c) == Banner::Win; }, 5000));
            // No box may come, and none can be waited for: one would be up well within 1.5 s.
            QTest::qWait(1500);
            QCOMPARE(boxes(), 0);
            QStringList lines;
            QString why;
            QVERIFY2(recordLines(readFile(records), &lines, &why), qPrintable(why));
            const QStringList mine = lines.filter(QRegularExpression(QStringLiteral("^ ?\\d+ Segundos - Anonimo$")));
            QCOMPARE(mine.size(), ranked ? 1 : 0);
            if (content.isNull()) { // the default table, the win ranked into it
                lines.removeOne(mine.first());
                QCOMPARE(lines, defaultRecordLines().mid(0, 9));
            }
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(boxes(), 1, 5000);
            // The player reads it and says OK.
            qulonglong box = 0;
            for (qulonglong w : X::windows(QStringLiteral("^Zelbo !!$"), game.pid()))
                if (w != game.window())
                    box = w;
            X::move(X::geometry(box).center());
            X::keys({"Return"});
            QTRY_COMPARE_WITH_TIMEOUT(boxes(), 0, 5000);
            QVERIFY(game.waitFor([](const QImage &c) { return bannerShown(c) == Banner::Win; }, 5000));
            // Told once, not again: a second box would be up well within 1.5 s.
            QTest::qWait(1500);
            QCOMPARE(boxes(), 0);
            // Left as it was.
            const QFileInfo left(records);
            if (kind == "folder")
                QVERIFY(left.isDir() && QDir(records).isEmpty());
            else if (kind == "fifo")
                QVERIFY(!left.isFile() && left.exists());
            else
                QCOMPARE(readFile(records), content);
        }
        // And the game goes on.
        QVERIFY(startPlay(game));
        QVERIFY(game.isRunning());
    }
};

QTEST_MAIN(TestE2EFaults)
#include "tst_e2e_faults.moc"
