// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "core/recordsfile.h"
#include "core/recordtable.h"
#include "support/testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <functional>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Records;
using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

// Tests the records from the single line up to the file on disk: reading a line's time, padding
// it, ranking a new line, the default tables, and then RecordsFile reading and writing real files
// in temporary folders. Expected tables are given as lists of lines or cut out of the default
// file's bytes. Tests that depend on file modes set them up first and then do the work through
// asPlayer, which gives up root's rights in a child process and passes the result back as bytes.
RecordTable tableOf(const QStringList &lines)
{
    RecordTable table;
    // value() gives an empty string past the end of a short list, so a missing line shows up as a
    // difference and not as a crash.
    for (int i = 0; i < 10; ++i)
        table[i] = lines.value(i);
    return table;
}

QByteArray defaultBytes()
{
    return TestSupport::tableBytes(TestSupport::defaultRecordLines());
}

// Runs `job` as an ordinary player would: root ignores file modes, so under root it runs in
// a child process that has given its rights up. What the job returns comes back through a
// pipe.
QByteArray asPlayer(const std::function<QByteArray()> &job)
{
    // An ordinary user is already bound by file modes, so the job runs here without a child
    // process.
    if (geteuid() != 0)
        return job();
    std::array<int, 2> pipeEnds{};
    if (pipe(pipeEnds.data()) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        // The group has to go first: once the user id is no longer root's, the system would refuse
        // to change the group.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        const QByteArray answer = job();
        // _exit leaves out the exit handlers and buffered output the child has copied from the
        // test program, which would otherwise run or appear twice. A partly written answer ends in
        // status 1.
        _exit(write(pipeEnds[1], answer.constData(), std::size_t(answer.size())) == answer.size() ? 0 : 1);
    }
    // While the parent held this end open, the read loop below would never see the end of the
    // data.
    close(pipeEnds[1]);
    QByteArray answer;
    std::array<char, 512> buffer{};
    // Reads until the child closes its end (0) or an error occurs (-1), so the answer may be
    // longer than the buffer.
    for (ssize_t n; (n = read(pipeEnds[0], buffer.data(), buffer.size())) > 0;)
        answer.append(buffer.data(), n);
    close(pipeEnds[0]);
    int status = 0;
    // Waits after the pipe has been emptied: the other way round, a child with more to say than
    // the pipe holds would block, and so would the parent.
    waitpid(child, &status, 0);
    // A child that was killed or ended with another status gives an empty answer, whatever it had
    // already sent.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? answer : QByteArray();
}

bool writeAsPlayer(const std::function<bool()> &write)
{
    // A bool has to travel through the pipe as text; nothing but the exact answer "ok" counts as
    // written.
    return asPlayer([&] { return write() ? QByteArray("ok") : QByteArray("failed"); }) == "ok";
}

// A reading as text, so that it can come back from a player's process.
QByteArray describe(const RecordsFile::Reading &reading)
{
    // The status is used as the index, so the names have to stand in the order of the enum's
    // values.
    constexpr std::array<const char *, 3> names = {"missing", "read", "unreadable"};
    return QByteArray(names[int(reading.status)]) + ": " + reading.error.toUtf8() + " | " + reading.table[0].toUtf8();
}

} // namespace

class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void lineNumber_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("number");
        QTest::newRow("two digits") << "39 Segundos - Tobel" << 39;
        QTest::newRow("blank and digit") << " 7 Segundos - Ana" << 7;
        // The number ends at the first character after it that is no digit, so the second blank
        // does no harm.
        QTest::newRow("digit and blank") << "7  Segundos - Ana" << 7;
        QTest::newRow("a letter") << "Ab Segundos" << 0;
        QTest::newRow("three digits") << "105 Segundos - Ana" << 105;
        QTest::newRow("empty line") << "" << 0;
        // Two characters were all this form had for the time, so the hundred is lost and the line
        // reads as 5.
        QTest::newRow("old form of 105") << "05 Segundos - Ana" << 5;
        // Six nines are still under a million, the seventh makes 9999999 and ends the reading.
        // Going on through all 200 would overflow an int.
        QTest::newRow("endless digits stop past a million") << QString(200, u'9') << 9999999;
    }

    void lineNumber()
    {
        QFETCH(QString, line);
        QFETCH(int, number);
        QCOMPARE(Records::lineNumber(line), number);
    }

    void theDefaultTableReadsItsNumbers_data()
    {
        QTest::addColumn<int>("pairs");
        QTest::addColumn<QList<int>>("numbers");
        QTest::newRow("12 pairs") << 12 << QList<int>{39, 45, 50, 60, 65, 70, 75, 80, 90, 95};
        // The same players, their times scaled to the board and rounded.
        QTest::newRow("3 pairs") << 3 << QList<int>{10, 11, 13, 15, 16, 18, 19, 20, 23, 24};
        // Half the pairs, half the time, with halves rounded up: 39 gives 19.5 and so 20, 45 gives
        // 22.5 and so 23.
        QTest::newRow("6 pairs") << 6 << QList<int>{20, 23, 25, 30, 33, 35, 38, 40, 45, 48};
        // Times are multiplied by 10/12: 39 gives 32.5 and so 33, 50 gives 41.7 and so 42, 95
        // gives 79.2 and so 79.
        QTest::newRow("10 pairs") << 10 << QList<int>{33, 38, 42, 50, 54, 58, 63, 67, 75, 79};
    }

    void theDefaultTableReadsItsNumbers()
    {
        QFETCH(int, pairs);
        QFETCH(QList<int>, numbers);
        const RecordTable table = defaultTable(pairs);
        QList<int> read;
        for (const QString &line : table)
            read.append(Records::lineNumber(line));
        QCOMPARE(read, numbers);
        QCOMPARE(table[0].section(QStringLiteral(" - "), 1), QStringLiteral("Tobel"));
        // Written and read back as any table is.
        QCOMPARE(Records::fromFileBytes(Records::toFileBytes(table)), table);
    }

    void eachBoardHasItsOwnFileBesideTheWholeDecks_data()
    {
        QTest::addColumn<int>("pairs");
        QTest::addColumn<QString>("name");
        // Twelve pairs are the whole deck, whose file has no number in its name.
        QTest::newRow("12 pairs") << 12 << "soni.dat";
        QTest::newRow("3 pairs") << 3 << "soni-3.dat";
        QTest::newRow("10 pairs") << 10 << "soni-10.dat";
    }

    void eachBoardHasItsOwnFileBesideTheWholeDecks()
    {
        QFETCH(int, pairs);
        QFETCH(QString, name);
        QTemporaryDir dir;
        const RecordsFile whole(dir.filePath(QStringLiteral("soni.dat")));
        const RecordsFile board = whole.forBoard(pairs);
        QCOMPARE(board.path(), dir.filePath(name));
        QCOMPARE(board.pairs(), pairs);
        // No file yet: the board's own default table stands in.
        QCOMPARE(board.read().table, defaultTable(pairs));
        // A file of three lines: the rest from the board's default, not the whole deck's.
        QVERIFY(writeFile(board.path(), "1 Segundos - A\r\n2 Segundos - B\r\n3 Segundos - C\r\n"));
        // Read again from disk through the same object, which has to notice the file that was not
        // there a moment ago.
        const RecordTable read = board.read().table;
        QCOMPARE(read[2], QStringLiteral("3 Segundos - C"));
        // The fourth line is the first one the file lacks. For 3 pairs it is 15 s, where the whole
        // deck's table has 60 s.
        QCOMPARE(read[3], defaultTable(pairs)[3]);
    }

    // Whatever the whole deck's file is called, its own board keeps it.
    void theWholeDeckKeepsTheFileItWasGiven()
    {
        const RecordsFile whole(QStringLiteral("/somewhere/records.dat"));
        QCOMPARE(whole.forBoard(12).path(), whole.path());
        // A smaller board takes the folder from the given path but not the file name: it is
        // soni-4.dat, not records-4.dat.
        QCOMPARE(whole.forBoard(4).path(), QStringLiteral("/somewhere/soni-4.dat"));
    }

    void timeField_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("field");
        // A single digit is padded with a blank to two characters; longer times take the room they
        // need.
        QTest::newRow("0") << 0 << " 0";
        QTest::newRow("7") << 7 << " 7";
        QTest::newRow("44") << 44 << "44";
        QTest::newRow("105 in full") << 105 << "105";
        QTest::newRow("120 in full") << 120 << "120";
    }

    void timeField()
    {
        QFETCH(int, seconds);
        QFETCH(QString, field);
        QCOMPARE(Records::timeField(seconds), field);
        // The padding must not get in the way of reading the time back from a whole line.
        QCOMPARE(Records::lineNumber(recordLine(seconds, "x")), seconds);
    }

    void ranking_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("place");
        QTest::newRow("44 s below 39") << 44 << 2;
        QTest::newRow("39 s below the equal 39") << 39 << 2;
        QTest::newRow("7 s at the top") << 7 << 1;
        QTest::newRow("52 s at line 4") << 52 << 4;
        QTest::newRow("94 s at the bottom") << 94 << 10;
        // An equal time goes below the old one, here to an eleventh place that the table does not
        // have, so the win gets 0.
        QTest::newRow("95 s equal to the last") << 95 << 0;
        QTest::newRow("96 s") << 96 << 0;
        QTest::newRow("99 s") << 99 << 0;
        QTest::newRow("105 s") << 105 << 0;
    }

    void ranking()
    {
        QFETCH(int, seconds);
        QFETCH(int, place);
        const RecordTable before = defaultTable();
        RecordTable table = before;
        const QString line = recordLine(seconds, QStringLiteral("Ana"));
        // placeLine changes the table in place and returns the place counted from 1, or 0 when the
        // line does not fit.
        QCOMPARE(placeLine(table, line), place);
        if (place == 0) {
            QCOMPARE(table, before);
            return;
        }
        // Above the new line nothing moves; below it every old line moves down once.
        for (int k = 1; k < place; ++k)
            QCOMPARE(table[k - 1], before[k - 1]);
        QCOMPARE(table[place - 1], line);
        // For place 2, the new table's third line is the old second, and so on to the tenth, which
        // is the old ninth. The old tenth is gone.
        for (int k = place + 1; k <= 10; ++k)
            QCOMPARE(table[k - 1], before[k - 2]);
    }

    void fortyFourSecondsDropsNuval()
    {
        RecordTable table = defaultTable();
        placeLine(table, recordLine(44, QStringLiteral("Ana")));
        QCOMPARE(table[0], QStringLiteral("39 Segundos - Tobel"));
        QCOMPARE(table[1], QStringLiteral("44 Segundos - Ana"));
        QCOMPARE(table[9], QStringLiteral("90 Segundos - Odrano"));
        // The whole table is searched, so the dropped line cannot have ended up in some other
        // place.
        QVERIFY(std::find(table.begin(), table.end(), QStringLiteral("95 Segundos - Nuval")) == table.end());
        QCOMPARE(recordLine(7, QStringLiteral("Ana")), QStringLiteral(" 7 Segundos - Ana"));
    }

    void theFileHoldsExactlyTenCrLfLines()
    {
        QTemporaryDir dir;
        RecordsFile file(dir.filePath("soni.dat"));
        QVERIFY(file.write(defaultTable()));
        QCOMPARE(readFile(file.path()), defaultBytes());

        RecordTable table = defaultTable();
        // 105 s is slower than all ten default times, so this call leaves the table as it is; the
        // 7 s line below is the one that goes in.
        placeLine(table, recordLine(105, QStringLiteral("Zoë")));
        placeLine(table, recordLine(7, QStringLiteral("Ñandú")));
        QVERIFY(file.write(table));
        QCOMPARE(file.read().table, table);
        // The literal is split after \x91 because the "a" that follows would be read as another
        // hex digit of the escape.
        QVERIFY(readFile(file.path())
                    .startsWith(" 7 Segundos - \xc3\x91"
                                "and\xc3\xba\r\n39 Segundos"));
    }

    void readingFaults_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        const RecordTable table = defaultTable();
        const QStringList defaults(table.begin(), table.end());
        QStringList seven = defaults.mid(0, 7);
        // Changed so that a line kept from the file can be told from one filled in from the
        // default table.
        seven[0] = QStringLiteral("20 Segundos - Ana");
        QByteArray sevenBytes;
        for (const QString &l : seven)
            sevenBytes += l.toUtf8() + "\r\n";

        QTest::newRow("empty") << QByteArray() << defaults;
        QTest::newRow("seven lines keep theirs, the rest from the default") << sevenBytes << (seven + defaults.mid(7));
        QTest::newRow("twelve lines read ten")
            << (defaultBytes() + "10 Segundos - Extra\r\n11 Segundos - Extra\r\n") << defaults;
        QTest::newRow("LF only") << defaultBytes().replace("\r\n", "\n") << defaults;
        // The last CR LF is taken off; the line before it is complete text and still counts.
        QTest::newRow("no end of line after the last") << defaultBytes().chopped(2) << defaults;
        // The byte f1 followed by "o" is not valid UTF-8, so the line is taken as Windows-1252,
        // where f1 is ñ. The extra line pushes the tenth default line out.
        QTest::newRow("Windows-1252 names")
            << QByteArray("12 Segundos - Mu\xf1oz\r\n") + defaultBytes()
            << (QStringList{QStringLiteral("12 Segundos - Muñoz")} + defaults.mid(0, 9));
        // 80 is the euro sign in Windows-1252 but a control character in Latin-1, so the row tells
        // the two encodings apart.
        QTest::newRow("Windows-1252 past Latin-1")
            << QByteArray("12 Segundos - \x80uro\r\n") + defaultBytes()
            << (QStringList{QStringLiteral("12 Segundos - €uro")} + defaults.mid(0, 9));
        // Each line alone: the UTF-8 lines around a Windows-1252 one stay UTF-8.
        QTest::newRow("one Windows-1252 line among UTF-8 ones")
            << QByteArray("10 Segundos - Jos\xc3\xa9\r\n12 Segundos - Mu\xf1oz\r\n14 Segundos - \xc3\x91"
                          "and\xc3\xba\r\n")
                   + defaultBytes()
            << (QStringList{QStringLiteral("10 Segundos - José"), QStringLiteral("12 Segundos - Muñoz"),
                            QStringLiteral("14 Segundos - Ñandú")}
                + defaults.mid(0, 7));
        // e1 could begin a UTF-8 character, but the "l" after it cannot continue one. That makes
        // it Windows-1252, unlike the cut lines below, where the file ends in the middle of a
        // character.
        QTest::newRow("a last line with no end, in Windows-1252")
            << QByteArray("12 Segundos - Gonz\xe1lez")
            << (QStringList{QStringLiteral("12 Segundos - González")} + defaults.mid(1));
        // Marks no line holds: a second one would cost the first line its time, and come back
        // on every write.
        QTest::newRow("two byte order marks")
            << QByteArray("\xef\xbb\xbf\xef\xbb\xbf"
                          "12 Segundos - Ana\r\n")
                   + defaultBytes()
            << (QStringList{QStringLiteral("12 Segundos - Ana")} + defaults.mid(0, 9));
        // A file cut there: the line is not read, the lines before it are whole.
        QTest::newRow("cut inside a two-byte character")
            << QByteArray("10 Segundos - Jos\xc3\xa9\r\n12 Segundos - Jos\xc3")
            << (QStringList{QStringLiteral("10 Segundos - José")} + defaults.mid(1));
        // Three of the emoji's four bytes are there. The line is dropped, and place 2 comes from
        // the default table.
        QTest::newRow("cut inside an emoji") << QByteArray("10 Segundos - Jos\xc3\xa9\r\n12 Segundos - Bo\xf0\x9f\x98")
                                             << (QStringList{QStringLiteral("10 Segundos - José")} + defaults.mid(1));
        // 64 KiB are read: a longer file ends at its last whole line within them.
        const QByteArray firstEight = defaultBytes().left(defaultBytes().lastIndexOf("90 Segundos"));
        // Eight whole lines come first, then one of more than 70000 bytes, which passes the 65536
        // that are read. It is dropped, and the default table supplies places 9 and 10.
        QTest::newRow("a read cut at 64 KiB inside a line")
            << QByteArray("10 Segundos - Jos\xc3\xa9\r\n") + firstEight.mid(firstEight.indexOf('\n') + 1)
                   + "91 Segundos - " + QByteArray(70000, 'x') + "\r\n"
            << (QStringList{QStringLiteral("10 Segundos - José")} + defaults.mid(1, 8) + defaults.mid(9));
    }

    void readingFaults()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        RecordsFile file(dir.filePath("soni.dat"));
        QVERIFY(writeFile(file.path(), bytes));
        // The whole table is compared, so each row checks the lines filled in as well as those
        // read.
        QCOMPARE(file.read().table, tableOf(expected));
        QCOMPARE(readFile(file.path()), bytes); // reading never rewrites
    }

    // A win writes every line back as UTF-8, each as it was read.
    void aWinWritesEachLineAsItWasRead()
    {
        QTemporaryDir dir;
        RecordsFile file(dir.filePath("soni.dat"));
        QVERIFY(writeFile(file.path(), "10 Segundos - Jos\xc3\xa9\r\n12 Segundos - Mu\xf1oz\r\n" + defaultBytes()));
        RecordTable table = file.read().table;
        // 5 s goes above the 10 s line. The file had twelve lines, ten were read, and the last of
        // those now drops off.
        QCOMPARE(placeLine(table, recordLine(5, QStringLiteral("Ana"))), 1);
        QVERIFY(file.write(table));
        // The ñ that was the single byte f1 comes back as c3 b1, while the é that was already
        // UTF-8 keeps its two bytes.
        QVERIFY(readFile(file.path())
                    .startsWith(" 5 Segundos - Ana\r\n10 Segundos - Jos\xc3\xa9\r\n12 Segundos - Mu\xc3\xb1oz\r\n"
                                "39 Segundos - Tobel\r\n"));
        QCOMPARE(file.read().table, table);
    }

    void binaryGarbageReadsWithoutHarm()
    {
        QByteArray garbage;
        // The multiplier is odd, so each run of 256 bytes holds every byte value once, NUL, CR and
        // LF among them. The bytes are the same on each run of the test.
        for (int i = 0; i < 4096; ++i)
            garbage += char((i * 7919 + 13) % 256);
        QTemporaryDir dir;
        RecordsFile file(dir.filePath("soni.dat"));
        QVERIFY(writeFile(file.path(), garbage));
        RecordTable table = file.read().table;
        placeLine(table, recordLine(30, QStringLiteral("Ana")));
        QVERIFY(file.write(table));
        // Whatever the garbage was, the file is ten lines again.
        const QByteArray written = readFile(file.path());
        // Exactly ten, so no line taken from the garbage may carry a CR LF of its own into the
        // file.
        QCOMPARE(written.count("\r\n"), 10);
        QVERIFY(written.endsWith("\r\n"));
    }

    // Only a file that is missing or was read may be written over after a win; anything
    // there that could not be read may hold the player's records.
    void readingOutcomes_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("player");        // run as an ordinary user
        QTest::addColumn<QByteArray>("outcome"); // how it reads, the system's reason, line 1
        const QByteArray defaults = " | 39 Segundos - Tobel";
        // The system's reasons in the language the tests run in.
        auto unreadable = [](int error) {
            return QByteArray("unreadable: ") + QString::fromLocal8Bit(std::strerror(error)).toUtf8();
        };
        QTest::newRow("missing") << "missing" << true << "missing: " + defaults;
        QTest::newRow("a file of records") << "file" << true << QByteArray("read:  | 10 Segundos - Mine");
        // The file is there but its mode forbids reading, so this must not be taken for a missing
        // file. Root would be able to read it, hence the player.
        QTest::newRow("write-only (0200)") << "write-only" << true << unreadable(EACCES) + defaults;
        QTest::newRow("a folder in its place") << "folder" << true << unreadable(EISDIR) + defaults;
        // This reason is the program's own text and not a system error.
        QTest::newRow("a FIFO in its place") << "fifo" << true << "unreadable: Not a regular file" + defaults;
        // Reading the device would give no bytes at all and look just like an empty records file,
        // so its kind has to be checked.
        QTest::newRow("a device in its place") << "/dev/null" << true << "unreadable: Not a regular file" + defaults;
        // A regular file whose read fails with EIO. Only its own process may open it.
        QTest::newRow("a read that fails") << "/proc/self/mem" << false << unreadable(EIO) + defaults;
    }

    void readingOutcomes()
    {
        QFETCH(QString, setup);
        QFETCH(bool, player);
        QFETCH(QByteArray, outcome);
        QTemporaryDir dir;
        QString path = dir.filePath("soni.dat");
        // 21 bytes are the last default line, "95 Segundos - Nuval", with its CR LF. Taking it off
        // makes room for the new first line, ten in all.
        const QByteArray mine = "10 Segundos - Mine\r\n" + defaultBytes().chopped(21);
        // An absolute path is something the system already provides, so nothing is made for it.
        if (setup.startsWith(u'/')) {
            path = setup;
        } else if (setup == "file" || setup == "write-only") {
            QVERIFY(writeFile(path, mine));
            if (setup == "write-only")
                QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
            // Under root the file is handed to the id the child takes, so that the owner's mode
            // bits apply to it. An ordinary user may not do this and owns the file anyway.
            QVERIFY(chown(QFile::encodeName(path).constData(), 65534, 65534) == 0 || geteuid() != 0);
        } else if (setup == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("soni.dat"));
        } else if (setup == "fifo") {
            QVERIFY(mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        }

        // A temporary folder is open to its owner alone. Others need to read and enter it, or the
        // child would fail at the folder and not at what the row puts inside.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadOther | QFile::ExeOther));

        RecordsFile file(path);
        QElapsedTimer clock;
        clock.start();
        // /proc/self is the process that asks, so the row for its memory has to be read right here
        // and not in a child.
        const QByteArray got = player ? asPlayer([&] { return describe(file.read()); }) : describe(file.read());
        QCOMPARE(got, outcome);
        QVERIFY2(clock.elapsed() < 2000, "reading waited"); // a FIFO with no writer must not block
        // Reading changes nothing on disk.
        if (setup == "missing")
            QVERIFY(!QFileInfo::exists(path));
        if (setup == "file" || setup == "write-only") {
            // Makes the write-only file readable again, since the check that follows has to read
            // it.
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
            QCOMPARE(readFile(path), mine);
        }
    }

    void writeFailuresLeaveTheOldFileWhole_data()
    {
        QTest::addColumn<QString>("fault");
        // The folder stays writable, so a new file could still be put in this one's place; the
        // write has to be refused all the same.
        QTest::newRow("read-only file") << "file";
        // The file keeps its mode, but nothing can be created or renamed in the folder.
        QTest::newRow("read-only folder") << "folder";
        QTest::newRow("a folder in its place") << "directory";
        QTest::newRow("missing folder") << "missing";
    }

    void writeFailuresLeaveTheOldFileWhole()
    {
        QFETCH(QString, fault);
        QTemporaryDir dir;
        QString path = dir.filePath("soni.dat");
        const QByteArray old = "11 Segundos - Old\r\n" + defaultBytes().chopped(21);
        // Others get full rights here as well, so that under root the child meets no obstacle but
        // the one the row sets up.
        QFile::Permissions folderMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                        | QFile::WriteOther | QFile::ExeOther;
        if (fault == "directory") {
            QVERIFY(QDir(dir.path()).mkdir("soni.dat"));
        } else if (fault == "missing") {
            path = dir.filePath("gone/soni.dat");
        } else {
            QVERIFY(writeFile(path, old));
            if (fault == "file")
                QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadOther);
            else
                folderMode &= ~(QFile::WriteOwner | QFile::WriteOther);
        }
        // Done after the old file is made: in a folder already read-only an ordinary user could
        // not have created it.
        QFile::setPermissions(dir.path(), folderMode);

        RecordsFile file(path);
        // Read before the attempt to write, in the test's own process, which is allowed to read in
        // every row.
        const RecordTable read = file.read().table;
        QString error;
        // Root ignores the two faults that are made of file modes, so they need the player's
        // process. A folder in the way or a missing folder stops root too.
        const bool modes = fault == "file" || fault == "folder";
        QVERIFY(!(modes ? writeAsPlayer([&] { return file.write(defaultTable(), &error); })
                        : file.write(defaultTable(), &error)));
        if (modes) {
            // Byte for byte the old file. The error text is not looked at here, because under root
            // it was set in the child's memory and did not come back.
            QCOMPARE(readFile(path), old);
            QCOMPARE(read[0], QStringLiteral("11 Segundos - Old"));
        } else {
            QVERIFY(!error.isEmpty());
            // With no file to read, the table is the default one.
            QCOMPARE(read, defaultTable());
        }
        // Gives the owner write permission back, so that the temporary folder and its contents can
        // be removed.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
