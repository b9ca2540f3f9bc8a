// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// The records kept: each win against the clock placed in its board's table and written, and
// a table that cannot be read or written told, never written over.

#include "support/recordsfixture.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <cstring>

using TestSupport::readFile;
using TestSupport::tableBytes;

namespace {

// Plays whole games to a win and checks what the record keeper makes of them: the bytes of the
// board's file, the place given and the notSaved signals sent. A test first puts a file, a folder
// or nothing where the records belong, then has the fixture's win() set up, time and finish a
// game, and looks at the disk afterwards. The fixture also notes the place and the number of
// faults while the game announces its end, since they have to be known by then and not merely
// after win() returns.
const QStringList Classic = TestSupport::defaultRecordLines();

// The lines of a board's table after a win; what the game shows at its end.
struct Fixture : RecordsFixture<>
{
    // The name is taken relative to the fixture's folder, so a test can point the records at a
    // place that does not exist.
    explicit Fixture(const QString &recordsName = RecordsFile::FileName)
        : RecordsFixture(recordsName)
    {
        // Runs on each change the game announces and takes its notes when the game has been won.
        // The lambda holds `this`, so the fixture has to stay where it was built; the game is the
        // context, which ends the connection with it.
        QObject::connect(&game, &Game::changed, &game, [this] {
            if (!game.isRunning() && game.ending() == Game::Ending::Won) {
                placeAtEnd = keeper.winPlace();
                faultsAtEnd = int(notSaved.size());
            }
        });
    }

    // `name` wins a game on a board of `pairs` (cards n and n + pairs are a pair there), after
    // `ticks` seconds; in turns with Luis when `turns`.
    void win(int pairs, int duration, int ticks, bool turns = false, const QString &name = QStringLiteral("Zoe"))
    {
        game.setName(name);
        game.setPairs(pairs);
        game.setDuration(duration);
        // A second player's name turns the game into one played in turns; an empty list leaves Zoe
        // alone against the clock.
        game.setPlayers(turns ? QStringList{QStringLiteral("Luis")} : QStringList{}, ComputerLevel::Off);
        game.startGame();
        // A tick is one second of play, so the number of ticks is the time in the record. With a
        // duration of 40 and 40 ticks the picks below must still be accepted.
        for (int i = 0; i < ticks; ++i)
            game.tick();
        // With 12 pairs this picks 1 and 13, then 2 and 14, up to 12 and 24: no pick misses, and
        // the last one wins.
        for (int n = 1; n <= pairs; ++n) {
            game.pickCard(n);
            game.pickCard(n + pairs);
        }
        // A failed check here returns from win() alone; the calling test goes on to its own
        // checks, already marked as failed.
        QVERIFY(game.ending() == Game::Ending::Won);
    }

    // Built with the fixture, before any game is played, so no signal can come too early to be
    // counted.
    QSignalSpy notSaved{&keeper, &RecordKeeper::notSaved};
    // Neither a place nor a count can be -1, so a win whose end was not announced cannot pass for
    // place 0 or for no faults.
    int placeAtEnd = -1;
    int faultsAtEnd = -1;
};

} // namespace

class TestRecordKeeper : public QObject
{
    Q_OBJECT

private slots:
    void aWinIsPlacedInItsBoardsTable_data()
    {
        QTest::addColumn<int>("pairs");
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QStringList>("before"); // the file's lines; none: no file
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("place");
        QTest::addColumn<QStringList>("after");

        const QStringList none;
        const QStringList seeded = TestSupport::seededRecordLines();
        // With no file the default table stands in. Its ten lines and the new one make eleven, so
        // the last, 95 s, drops off.
        QTest::newRow("no file yet: 0 s at the top")
            << 12 << 90 << 0 << none << "soni.dat" << 1
            << QStringList{" 0 Segundos - Zoe",   "39 Segundos - Tobel", "45 Segundos - Runo",   "50 Segundos - Quisba",
                           "60 Segundos - Fermo", "65 Segundos - Ibaro", "70 Segundos - LaBuma", "75 Segundos - Kimpo",
                           "80 Segundos - Sulfo", "90 Segundos - Odrano"};
        QTest::newRow("44 s: second") << 12 << 90 << 44 << none << "soni.dat" << 2
                                      << QStringList{"39 Segundos - Tobel",  "44 Segundos - Zoe",
                                                     "45 Segundos - Runo",   "50 Segundos - Quisba",
                                                     "60 Segundos - Fermo",  "65 Segundos - Ibaro",
                                                     "70 Segundos - LaBuma", "75 Segundos - Kimpo",
                                                     "80 Segundos - Sulfo",  "90 Segundos - Odrano"};
        // 45 is not less than Runo's 45, so the line goes past it and stops above 50: place 3.
        QTest::newRow("45 s: an equal time goes below")
            << 12 << 90 << 45 << none << "soni.dat" << 3
            << QStringList{"39 Segundos - Tobel", "45 Segundos - Runo",  "45 Segundos - Zoe",    "50 Segundos - Quisba",
                           "60 Segundos - Fermo", "65 Segundos - Ibaro", "70 Segundos - LaBuma", "75 Segundos - Kimpo",
                           "80 Segundos - Sulfo", "90 Segundos - Odrano"};
        QTest::newRow("won after the last tick: 40 s of 40")
            << 12 << 40 << 40 << none << "soni.dat" << 2
            << QStringList{"39 Segundos - Tobel", "40 Segundos - Zoe",   "45 Segundos - Runo",   "50 Segundos - Quisba",
                           "60 Segundos - Fermo", "65 Segundos - Ibaro", "70 Segundos - LaBuma", "75 Segundos - Kimpo",
                           "80 Segundos - Sulfo", "90 Segundos - Odrano"};
        // Place 0 means the win is not in the table. The file is written all the same, with the
        // ten default lines.
        QTest::newRow("105 s: below all ten, the table written as it was")
            << 12 << 120 << 105 << none << "soni.dat" << 0 << Classic;
        QTest::newRow("the player's table: 7 s")
            << 12 << 40 << 7 << seeded << "soni.dat" << 2
            << QStringList{" 5 Segundos - Ana",  " 7 Segundos - Zoe", " 8 Segundos - Bea",  "11 Segundos - Cai",
                           "14 Segundos - Dot",  "17 Segundos - Eli", "300 Segundos - Fay", "310 Segundos - Gus",
                           "320 Segundos - Hal", "330 Segundos - Ivo"};
        // Times are compared as numbers: as text, 105 would come before 11 and 17. Here it passes
        // five lines and stands above 300.
        QTest::newRow("the player's table: 105 s")
            << 12 << 120 << 105 << seeded << "soni.dat" << 6
            << QStringList{" 5 Segundos - Ana",  " 8 Segundos - Bea",  "11 Segundos - Cai",  "14 Segundos - Dot",
                           "17 Segundos - Eli",  "105 Segundos - Zoe", "300 Segundos - Fay", "310 Segundos - Gus",
                           "320 Segundos - Hal", "330 Segundos - Ivo"};
        // A smaller board starts from the classic times scaled to its pairs.
        QTest::newRow("3 pairs: its own file")
            << 3 << 90 << 0 << none << "soni-3.dat" << 1
            << QStringList{" 0 Segundos - Zoe",   "10 Segundos - Tobel", "11 Segundos - Runo",   "13 Segundos - Quisba",
                           "15 Segundos - Fermo", "16 Segundos - Ibaro", "18 Segundos - LaBuma", "19 Segundos - Kimpo",
                           "20 Segundos - Sulfo", "23 Segundos - Odrano"};
        // The default times are halved and rounded for 6 of 12 pairs, 45 giving 23 and 50 giving
        // 25, so 24 s lands between them.
        QTest::newRow("6 pairs: 24 s") << 6 << 90 << 24 << none << "soni-6.dat" << 3
                                       << QStringList{"20 Segundos - Tobel",  "23 Segundos - Runo",
                                                      "24 Segundos - Zoe",    "25 Segundos - Quisba",
                                                      "30 Segundos - Fermo",  "33 Segundos - Ibaro",
                                                      "35 Segundos - LaBuma", "38 Segundos - Kimpo",
                                                      "40 Segundos - Sulfo",  "45 Segundos - Odrano"};
    }

    void aWinIsPlacedInItsBoardsTable()
    {
        QFETCH(int, pairs);
        QFETCH(int, duration);
        QFETCH(int, ticks);
        QFETCH(QStringList, before);
        QFETCH(QString, file);
        QFETCH(int, place);
        QFETCH(QStringList, after);
        // A new fixture for each row, so no row finds the file another has written.
        Fixture f;
        const QString path = f.dir.filePath(file);
        if (!before.isEmpty())
            QVERIFY(TestSupport::writeFile(path, tableBytes(before)));
        f.win(pairs, duration, ticks);

        QCOMPARE(readFile(path), tableBytes(after));
        QCOMPARE(f.keeper.winPlace(), place);
        QCOMPARE(f.placeAtEnd, place); // known when the end is shown
        QCOMPARE(f.notSaved.size(), 0);
        // No other board's file, the whole deck's neither.
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{file});
    }

    // With no clock a win is no race: the records are not even read.
    void aWinWithNoClockLeavesTheRecordsAlone_data()
    {
        // The two columns are crossed: each way of playing without a race meets both readable and
        // unreadable records.
        QTest::addColumn<bool>("turns");
        QTest::addColumn<bool>("unreadable");
        QTest::newRow("no limit") << false << false;
        QTest::newRow("no limit, records unreadable") << false << true;
        QTest::newRow("in turns") << true << false;
        QTest::newRow("in turns, records unreadable") << true << true;
    }

    void aWinWithNoClockLeavesTheRecordsAlone()
    {
        QFETCH(bool, turns);
        QFETCH(bool, unreadable);
        Fixture f;
        // A folder in the file's place would bring a fault at the first attempt to read it, so
        // silence below shows that no attempt was made.
        if (unreadable)
            QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("soni.dat")));
        else
            QVERIFY(TestSupport::writeFile(f.records.path(), tableBytes(TestSupport::seededRecordLines())));
        // Taken once the records are in place and before the win, so any difference later is the
        // win's doing.
        const QStringList before = TestSupport::snapshot(f.dir.path());
        // Fast enough for the table, and on the board and duration that a race would rank.
        f.win(12, turns ? 40 : 0, 20, turns);

        QCOMPARE(TestSupport::snapshot(f.dir.path()), before);
        QCOMPARE(f.notSaved.size(), 0);
        QCOMPARE(f.keeper.winPlace(), 0);
    }

    void aRecordThatCannotBeSavedIsReportedOnce_data()
    {
        QTest::addColumn<QString>("inPlace"); // what stands where the records file goes
        QTest::addColumn<RecordKeeper::Fault>("fault");
        // A file that is not there is no reading fault: the default table stands in, and it is the
        // write that fails for want of a folder.
        QTest::newRow("no such folder: not written") << "no folder" << RecordKeeper::Fault::CouldNotWrite;
        // Something there that cannot be read may hold the player's records.
        QTest::newRow("a folder: not read, never written over") << "folder" << RecordKeeper::Fault::CouldNotRead;
    }

    void aRecordThatCannotBeSavedIsReportedOnce()
    {
        QFETCH(QString, inPlace);
        QFETCH(RecordKeeper::Fault, fault);
        Fixture f(inPlace == "folder" ? QStringLiteral("soni.dat") : QStringLiteral("no-such-folder/soni.dat"));
        // The folder appears when the keeper already exists, so the fault has to be found when the
        // win is recorded.
        if (inPlace == "folder")
            QVERIFY(QDir().mkdir(f.records.path()));
        f.win(12, 90, 0);

        QCOMPARE(f.notSaved.size(), 1);
        QCOMPARE(f.faultsAtEnd, 1); // known when the end is shown
        // The signal carries the fault first and the reason, as text, second.
        QCOMPARE(f.notSaved.first().at(0).value<RecordKeeper::Fault>(), fault);
        QVERIFY(!f.notSaved.first().at(1).toString().isEmpty());
        if (inPlace == "folder") {
            // The reason is the system's own wording, so it is fetched from strerror instead of
            // being spelled out.
            QCOMPARE(f.notSaved.first().at(1).toString(), QString::fromLocal8Bit(std::strerror(EISDIR)));
            QVERIFY(QDir(f.records.path()).isEmpty());
            QCOMPARE(f.keeper.winPlace(), 0);
        } else {
            QVERIFY(!QFile::exists(f.records.path()));
        }
        // The game goes on.
        f.game.startGame();
        QCOMPARE(f.game.phase(), Game::Phase::FirstPick);
        // Starting another game must not report the old fault again.
        QCOMPARE(f.notSaved.size(), 1);
    }

    // The name as the box or the settings gave it: the line ends in whole characters, in UTF-8.
    void aWinnersNameIsWrittenWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("an emoji as the eighth character")
            << QStringLiteral("abcdefg\U0001F600") << QByteArray("20 Segundos - abcdefg\xf0\x9f\x98\x80\r\n");
        QTest::newRow("an emoji as the ninth: eight letters")
            << QStringLiteral("abcdefgh\U0001F600") << QByteArray("20 Segundos - abcdefgh\r\n");
        QTest::newRow("an override: the name reads as typed")
            << QStringLiteral("\u202EZo\u00EB") << QByteArray("20 Segundos - Zo\xc3\xab\r\n");
        QTest::newRow("zero-width spaces: Anonimo")
            << QStringLiteral("\u200B\u200B\u200B") << QByteArray("20 Segundos - Anonimo\r\n");
    }

    void aWinnersNameIsWrittenWhole()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, line);
        Fixture f;
        // 20 s beats the default table's best, 39 s, so the line to check is the first of the
        // file.
        f.win(12, 90, 20, false, name);
        QCOMPARE(f.keeper.winPlace(), 1);
        // The expected line ends in CR LF, so the comparison also shows that nothing follows the
        // name.
        QVERIFY2(readFile(f.records.path()).startsWith(line), readFile(f.records.path()).constData());
    }

    // A place is its win's: the next win, unread, has none.
    void theNextWinTakesThePlaceOfTheLast()
    {
        Fixture f;
        f.win(12, 90, 0);
        QCOMPARE(f.keeper.winPlace(), 1);
        // The first win has written this file, and a folder cannot be made while it is there.
        QVERIFY(QFile::remove(f.records.path()));
        QVERIFY(QDir().mkdir(f.records.path()));
        f.win(12, 90, 0);
        // One fault after two wins: the first was saved, so the signal belongs to the second.
        QCOMPARE(f.notSaved.size(), 1);
        QCOMPARE(f.keeper.winPlace(), 0);
        // The value noted as the second game ended: the first win's place, 1, must already be gone
        // by then.
        QCOMPARE(f.placeAtEnd, 0);
    }
};

QTEST_GUILESS_MAIN(TestRecordKeeper)
#include "tst_recordkeeper.moc"
