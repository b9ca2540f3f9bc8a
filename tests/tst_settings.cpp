// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "support/fakes.h"

#include "core/settings.h"
#include "support/gamefixture.h"
#include "support/testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <functional>

#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What `job` returns, run in a child process that is killed after `seconds`: a job that
// hangs gives "(hung)". Under root the child gives its rights up first, so that no fault can
// write over a device; its memory is bounded, so that none can read a device without end.
QByteArray withinSeconds(int seconds, const std::function<QByteArray()> &job)
{
    // The answer crosses from child to parent through this pipe, as parent and child share no
    // memory after the fork: the child writes to end 1, the parent reads from end 0.
    std::array<int, 2> pipeEnds{};
    if (pipe(pipeEnds.data()) != 0)
        return "(no pipe)";
    // The child leaves by `_exit` on each path, so it never returns into the test runner, and no
    // exit handlers or static destructors of the parent's copy run a second time.
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        // The group goes first: once `setuid` has given root up, the process may no longer change
        // its group. If either call fails, the child ends with 2 and the caller gets "(failed)"
        // without the job having run.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        long pages = 0; // the address space taken already, which a sanitizer makes vast
        std::ifstream("/proc/self/statm") >> pages;
        // The first number in statm is the size in pages, so the job may grow by 512 MiB over what
        // is mapped now. With 10,000 pages of 4,096 bytes the limit is 40,960,000 + 536,870,912 =
        // 577,830,912 bytes. A fixed limit could lie below what the process already holds.
        const auto limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t{512} << 20);
        const rlimit memory{limit, limit};
        setrlimit(RLIMIT_AS, &memory);
        const QByteArray answer = job();
        // A failed or short write ends with 1, so a truncated answer is never taken for a whole
        // one. The parent reads only after the child has ended, so an answer has to fit in the
        // pipe's own buffer: a longer one would block here until the time is up and count as
        // "(hung)".
        _exit(write(pipeEnds[1], answer.constData(), std::size_t(answer.size())) == answer.size() ? 0 : 1);
    }
    // The parent has to drop its copy of the writing end, or the read loop below would never see
    // the end of the data.
    close(pipeEnds[1]);
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    // With WNOHANG, `waitpid` gives 0 while the child still runs, so this loop looks about every
    // 10 ms and can give up when the time has passed.
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (clock.elapsed() > qint64{seconds} * 1000) {
            kill(child, SIGKILL);
            // Waits once more, now without WNOHANG, so that the killed child is collected and does
            // not stay behind as a zombie.
            waitpid(child, &status, 0);
            close(pipeEnds[0]);
            return "(hung)";
        }
        QTest::qSleep(10);
    }
    QByteArray answer;
    std::array<char, 512> buffer{};
    // Takes up to 512 bytes a turn until `read` gives 0, the end of the data, or -1, an error.
    for (ssize_t n; (n = read(pipeEnds[0], buffer.data(), buffer.size())) > 0;)
        answer.append(buffer.data(), n);
    close(pipeEnds[0]);
    // A child that a signal ended, as in a crash, has no exit status of its own and gives
    // "(failed)", as does one that ended with anything but 0.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? answer : "(failed)";
}

// A device like `device` at `path`: a node of its own where root may make one, so that a
// save that replaced it would show; else a link to it.
bool makeDevice(const QString &path, const char *device)
{
    struct stat st = {};
    const QByteArray name = QFile::encodeName(path);
    // The device number of the original is reused, so the new node reaches the same driver. Root
    // without the right to make nodes, as in some containers, falls through to the link.
    if (geteuid() == 0 && stat(device, &st) == 0 && mknod(name.constData(), S_IFCHR | 0666, st.st_rdev) == 0)
        return chmod(name.constData(), 0666) == 0; // as open as the system's own
    // The mode given to `mknod` is narrowed by the umask, which is why the branch above sets it
    // again; a link needs no such step.
    return symlink(device, name.constData()) == 0;
}

// What stands at `path`, without following a link: "fifo", "folder", "device", "-> target" or
// "file".
QByteArray kindAt(const QString &path)
{
    // Asked first, since a link would otherwise be described by what it points at. The target is
    // part of the answer, so a link that now leads elsewhere differs from the one before.
    const QFileInfo info(path);
    if (info.isSymLink())
        return "-> " + QFile::encodeName(info.symLinkTarget());
    struct stat st = {};
    // `lstat` looks at the entry itself. A path that is gone gives "nothing", so a save that
    // removed the entry shows up in a comparison too.
    if (lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "nothing";
    if (S_ISFIFO(st.st_mode))
        return "fifo";
    if (S_ISCHR(st.st_mode))
        return "device";
    return S_ISDIR(st.st_mode) ? "folder" : "file";
}

} // namespace

// Tests of how a game's choices are read from and written to the settings file. Qt Test runs each
// slot once per row of the slot with the same name and "_data". Most round trips use two fixtures:
// one saves, its file is copied into the second one's folder, and a fresh game there restores it,
// so that nothing held in memory can pass for something read from the file.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void restore_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // "(none)": no file; "(folder)": a folder instead
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("pairs");

        // Anonimo, 90 seconds and 12 pairs are what a fresh game shows when the file gives nothing
        // usable; the rows below expect the same values for a key that is missing or refused.
        QTest::newRow("no file: the first run's choices") << QByteArray("(none)") << "Anonimo" << 90 << 12;
        QTest::newRow("all three") << QByteArray("[General]\nname=Ana\nseconds=40\npairs=6\n") << "Ana" << 40 << 6;
        QTest::newRow("without a section") << QByteArray("pairs=3\nseconds=120\nname=Bo\n") << "Bo" << 120 << 3;
        QTest::newRow("blanks in a name stay") << QByteArray("name=\"  \"\n") << "  " << 90 << 12;
        // The length is given because the bytes begin with a NUL, where a plain C string would end
        // at once. The 12 takes in the literal's 11 bytes and its closing NUL.
        QTest::newRow("garbage") << QByteArray("\x00\xff\xfe[[[=\n\x01\x02=", 12) << "Anonimo" << 90 << 12;
        QTest::newRow("a folder in its place") << QByteArray("(folder)") << "Anonimo" << 90 << 12;
        // Each key is judged by itself: the name is refused whole, not cut, while the 60 seconds
        // beside it are still taken.
        QTest::newRow("a 13-character name") << QByteArray("name=Abcdefghijklm\nseconds=60\n") << "Anonimo" << 60 << 12;
        QTest::newRow("an empty name") << QByteArray("name=\npairs=4\n") << "Anonimo" << 90 << 4;
        QTest::newRow("a control character in the name")
            << QByteArray("name=\"A\\tB\"\npairs=8\n") << "Anonimo" << 90 << 8;
        // Zero is a duration of its own and comes back as 0, unlike -1 and 75 in the next rows,
        // which fall back to 90.
        QTest::newRow("no limit") << QByteArray("name=Ana\nseconds=0\npairs=10\n") << "Ana" << 0 << 10;
        QTest::newRow("-1 seconds") << QByteArray("seconds=-1\n") << "Anonimo" << 90 << 12;
        // A positive number is not enough: 75 is refused where 40, 60 and 120 in other rows are
        // taken. The same goes for 5 pairs below, while 3, 4, 6, 8 and 10 pass.
        QTest::newRow("75 seconds") << QByteArray("name=Ana\nseconds=75\npairs=10\n") << "Ana" << 90 << 10;
        QTest::newRow("5 pairs") << QByteArray("name=Ana\nseconds=40\npairs=5\n") << "Ana" << 40 << 12;
        QTest::newRow("words for numbers") << QByteArray("seconds=forty\npairs=six\n") << "Anonimo" << 90 << 12;
        // The emoji takes two UTF-16 units, so this name has a QString size of 9 but only eight
        // characters. The limit counts characters as a reader sees them; a check of `size()` would
        // refuse it.
        QTest::newRow("an emoji as the eighth character")
            << QByteArray("name=abcdefg\xf0\x9f\x98\x80\n") << QStringLiteral("abcdefg\U0001F600") << 90 << 12;
        QTest::newRow("an emoji as the ninth: too long")
            << QByteArray("name=abcdefgh\xf0\x9f\x98\x80\npairs=4\n") << "Anonimo" << 90 << 4;
        // Each letter is an "e" followed by the combining accent U+0301: 16 code points, yet eight
        // characters, so the name is within the limit.
        QTest::newRow("eight letters with accents of their own")
            << QByteArray("name=") + QByteArray("e\xcc\x81").repeated(8) + "\n"
            << QStringLiteral("e\u0301").repeated(8) << 90 << 12;
        // U+200B has no width, so a name made of it would look empty on screen; it is refused like
        // an empty one.
        QTest::newRow("zero-width spaces alone")
            << QByteArray("name=\xe2\x80\x8b\xe2\x80\x8b\npairs=6\n") << "Anonimo" << 90 << 6;
        // U+202E turns the direction of the text after it. In `name` it makes the whole name
        // unusable, whereas in the `players` list the control is dropped and the rest of the name
        // is kept.
        QTest::newRow("a right-to-left override in the name")
            << QByteArray("name=\xe2\x80\xaeZo\xc3\xab\npairs=8\n") << "Anonimo" << 90 << 8;
    }

    void restore()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(int, seconds);
        QFETCH(int, pairs);
        Fixture f;
        // "(folder)" and "(none)" are markers, not contents: the first puts a folder at the file's
        // path, the second leaves the path empty.
        if (bytes == "(folder)") {
            QVERIFY(QDir().mkpath(f.settings.path()));
        } else if (bytes != "(none)") {
            QVERIFY(TestSupport::writeFile(f.settings.path(), bytes));
        }
        f.settings.restoreGameChoices(f.game);
        QCOMPARE(f.game.name(), name);
        QCOMPARE(f.game.duration(), seconds);
        QCOMPARE(f.game.board().pairs, pairs);
    }

    void whatAGameSavesComesBack_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::newRow("60 seconds") << 60;
        QTest::newRow("no limit") << int(Game::NoLimit);
    }

    void restorePlacement_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("before"); // the game's placement before the file is read
        QTest::addColumn<int>("placement");

        const int columns = int(Placement::Columns);
        const int centre = int(Placement::Centre);
        QTest::newRow("none: left to right") << QByteArray("name=Ana\n") << columns << columns;
        QTest::newRow("centre") << QByteArray("placement=centre\n") << columns << centre;
        QTest::newRow("columns") << QByteArray("[General]\nplacement=columns\n") << centre << columns;
        // Starts from centre to show that an unknown word leaves the game's placement alone: had
        // it been reset to columns, this row would fail. The empty value below works the same way.
        QTest::newRow("another word") << QByteArray("placement=left\n") << centre << centre;
        // The words are matched with their case, so "Centre" is an unknown word.
        QTest::newRow("a capital") << QByteArray("placement=Centre\n") << columns << columns;
        QTest::newRow("a number") << QByteArray("placement=1\n") << columns << columns;
        QTest::newRow("empty") << QByteArray("placement=\n") << centre << centre;
    }

    void restorePlacement()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, before);
        QFETCH(int, placement);
        Fixture f;
        f.game.setPlacement(Placement(before));
        QVERIFY(TestSupport::writeFile(f.settings.path(), bytes));
        f.settings.restoreGameChoices(f.game);
        QCOMPARE(int(f.game.placement()), placement);
    }

    void placementIsWrittenAsAWord_data()
    {
        QTest::addColumn<int>("placement");
        QTest::addColumn<QString>("word");
        QTest::newRow("left to right") << int(Placement::Columns) << "columns";
        QTest::newRow("centred") << int(Placement::Centre) << "centre";
    }

    void placementIsWrittenAsAWord()
    {
        QFETCH(int, placement);
        QFETCH(QString, word);
        Fixture f;
        f.game.setPlacement(Placement(placement));
        QVERIFY(f.settings.saveGameChoices(f.game));
        // The newline after the word makes sure that the value ends there, and is not merely the
        // start of a longer one.
        QVERIFY(TestSupport::readFile(f.settings.path()).contains("placement=" + word.toLatin1() + "\n"));

        Fixture next;
        // The second game starts with the opposite placement, so the final comparison passes only
        // if the restore really changed it.
        next.game.setPlacement(placement == int(Placement::Centre) ? Placement::Columns : Placement::Centre);
        QVERIFY(QFile::copy(f.settings.path(), next.settings.path()));
        next.settings.restoreGameChoices(next.game);
        QCOMPARE(int(next.game.placement()), placement);
    }

    void restorePlayers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("others"); // the players after `name`
        QTest::addColumn<int>("computer");

        const int off = int(ComputerLevel::Off);
        QTest::newRow("none: alone") << QByteArray("name=Ana\n") << QStringList() << off;
        QTest::newRow("one name: alone") << QByteArray("players=Ana\n") << QStringList() << off;
        // The first entry in `players` is the player that `name` holds, so only the names after it
        // count as others: "Ana, Luis" gives just Luis.
        QTest::newRow("two players") << QByteArray("name=Ana\nplayers=Ana, Luis\n") << QStringList{"Luis"} << off;
        QTest::newRow("four players") << QByteArray("players=A, B, C, D\ncomputer=off\n") << QStringList{"B", "C", "D"}
                                      << off;
        QTest::newRow("against the computer")
            << QByteArray("players=Ana\ncomputer=easy\n") << QStringList() << int(ComputerLevel::Easy);
        QTest::newRow("three players and the computer")
            << QByteArray("players=A, B, C\ncomputer=hard\n") << QStringList{"B", "C"} << int(ComputerLevel::Hard);
        // A long name in this list is cut to eight characters, Maximiliano to Maximili, while a
        // long `name` is refused whole.
        QTest::newRow("a long name is cut") << QByteArray("players=Ana, Maximiliano\ncomputer=medium\n")
                                            << QStringList{"Maximili"} << int(ComputerLevel::Medium);
        QTest::newRow("an empty name is left out") << QByteArray("players=Ana, , Luis\n") << QStringList{"Luis"} << off;
        QTest::newRow("control characters are dropped")
            << QByteArray("players=Ana, \"Lu\\tis\"\n") << QStringList{"Luis"} << off;
        // The computer takes a seat too: four names and the computer make five, one more than the
        // four seats the rows above fill. The whole choice is then dropped, level included, and
        // not only the last name.
        QTest::newRow("five seats: alone") << QByteArray("players=A, B, C, D\ncomputer=easy\n") << QStringList() << off;
        QTest::newRow("five players: alone") << QByteArray("players=A, B, C, D, E\n") << QStringList() << off;
        // An unknown level takes the names down with it: Luis is not kept, and the game is for one
        // player. A level with a capital, below, counts as unknown.
        QTest::newRow("an unknown level: alone")
            << QByteArray("players=Ana, Luis\ncomputer=expert\n") << QStringList() << off;
        QTest::newRow("a capital: alone") << QByteArray("players=Ana, Luis\ncomputer=Easy\n") << QStringList() << off;
        // The first of the long names has nine characters, the emoji being the eighth, so only the
        // x goes; the second loses its emoji, the ninth. A cut after eight UTF-16 units would
        // split the first emoji in half.
        QTest::newRow("a name is cut in whole characters")
            << QByteArray("players=Ana, abcdefg\xf0\x9f\x98\x80x, abcdefgh\xf0\x9f\x98\x80\n")
            << QStringList{QStringLiteral("abcdefg\U0001F600"), QStringLiteral("abcdefgh")} << off;
        // The bytes are U+202E and U+2067, one before a name and one after it; both go and the
        // names stay.
        QTest::newRow("bidirectional controls are dropped")
            << QByteArray("players=Ana, \xe2\x80\xaeLuis, Bo\xe2\x81\xa7\n") << QStringList{"Luis", "Bo"} << off;
        QTest::newRow("a name of zero-width spaces is left out")
            << QByteArray("players=Ana, \xe2\x80\x8b\xe2\x80\x8d, Luis\n") << QStringList{"Luis"} << off;
    }

    void restorePlayers()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, others);
        QFETCH(int, computer);
        Fixture f;
        // A file without `players` or `computer` has to clear these values as well: the row with a
        // name alone expects no others and the level Off. That differs from an unknown placement,
        // which leaves the game's own.
        f.game.setPlayers({QStringLiteral("Old")}, ComputerLevel::Medium); // replaced by the file's
        QVERIFY(TestSupport::writeFile(f.settings.path(), bytes));
        f.settings.restoreGameChoices(f.game);
        QCOMPARE(f.game.otherPlayers(), others);
        QCOMPARE(int(f.game.computerLevel()), computer);
        // Turns are taken as soon as there is a second seat, whether a person or the computer sits
        // in it.
        QCOMPARE(f.game.isGameOfTurns(), !others.isEmpty() || computer != int(ComputerLevel::Off));
    }

    void playersComeBackInTurnOrder()
    {
        Fixture f;
        f.game.setName(QStringLiteral("Zoë"));
        // The comma inside "Ana, Bo" is also what separates names in the list, so the saved form
        // has to keep it apart: read back, it must be one player and not two.
        f.game.setPlayers({QStringLiteral("Luis"), QStringLiteral("Ana, Bo")}, ComputerLevel::Hard);
        QVERIFY(f.settings.saveGameChoices(f.game));

        Fixture next;
        QVERIFY(QFile::copy(f.settings.path(), next.settings.path()));
        next.settings.restoreGameChoices(next.game);
        QCOMPARE(next.game.name(), QStringLiteral("Zoë"));
        QCOMPARE(next.game.otherPlayers(), (QStringList{"Luis", "Ana, Bo"}));
        QCOMPARE(next.game.computerLevel(), ComputerLevel::Hard);
        // The seats run in turn order: the game's own name, the others as they were given, then
        // the computer under its translated name.
        QCOMPARE(seatNames(next.game), (QStringList{"Zoë", "Luis", "Ana, Bo", next.game.tr("Computer")}));
    }

    void whatAGameSavesComesBack()
    {
        QFETCH(int, seconds);
        Fixture f;
        f.game.setName(QStringLiteral("Zoë"));
        f.game.setDuration(seconds);
        f.game.setPairs(8);
        f.game.startGame();
        QVERIFY(f.settings.saveGameChoices(f.game));
        const QByteArray saved = TestSupport::readFile(f.settings.path());
        // The newline before the key ties the match to the start of a line, so the end of some
        // longer key cannot satisfy it.
        QVERIFY2(saved.contains("\nseconds=" + QByteArray::number(seconds) + '\n'), saved.constData());

        Fixture next;
        QFile::copy(f.settings.path(), next.settings.path());
        next.settings.restoreGameChoices(next.game);
        QCOMPARE(next.game.name(), QStringLiteral("Zoë"));
        QCOMPARE(next.game.duration(), seconds);
        QCOMPARE(next.game.board().pairs, 8);
        // The saved game had been started, but only its choices travel through the file: the
        // restored one has not begun, and its name can still be edited.
        QVERIFY(next.game.isNameEditable());
    }

    // Each choice is in the file as soon as it is made, with no game played: a fresh start
    // finds them all. The name comes last, typed with nothing after it.
    void choicesMadeWithoutAGameComeBack_data()
    {
        QTest::addColumn<QStringList>("others"); // the players after the first
        QTest::addColumn<int>("computer");       // ComputerLevel
        QTest::addColumn<int>("pairs");
        QTest::addColumn<int>("placement");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("name");

        const int off = int(ComputerLevel::Off);
        const int columns = int(Placement::Columns);
        const int centre = int(Placement::Centre);
        QTest::newRow("two players and the computer")
            << QStringList{"Luis"} << int(ComputerLevel::Medium) << 6 << columns << 90 << "Ana";
        QTest::newRow("four players, centred") << QStringList{"Bo", "Cy", "Di"} << off << 3 << centre << 90 << "Ana";
        QTest::newRow("against the computer, hard")
            << QStringList() << int(ComputerLevel::Hard) << 10 << columns << 90 << "Anonimo";
        QTest::newRow("alone, 40 seconds") << QStringList() << off << 12 << columns << 40 << "Bea";
        QTest::newRow("alone, no limit, centred")
            << QStringList() << off << 8 << centre << int(Game::NoLimit) << "Anonimo";
        // This row and the next differ in a single value from 12 pairs, 90 seconds and Anonimo, so
        // that one change alone has to be enough for the file to be written.
        QTest::newRow("the name alone") << QStringList() << off << 12 << columns << 90 << "Zoë";
        QTest::newRow("the placement alone") << QStringList() << off << 12 << centre << 90 << "Anonimo";
    }

    void choicesMadeWithoutAGameComeBack()
    {
        QFETCH(QStringList, others);
        QFETCH(int, computer);
        QFETCH(int, pairs);
        QFETCH(int, placement);
        QFETCH(int, seconds);
        QFETCH(QString, name);
        Fixture f;
        f.settings.restoreChoices(f.game, nullptr);
        // From here on the setters alone must bring the file about: the test never calls
        // `saveGameChoices`, and the copy below fails if no file was written.
        f.settings.saveChoicesWhenMade(f.game, nullptr);
        f.game.setPlayers(others, ComputerLevel(computer));
        f.game.setPairs(pairs);
        f.game.setPlacement(Placement(placement));
        f.game.setDuration(seconds);
        f.game.setName(name);
        QVERIFY(!f.game.isRunning());

        // As if the game were closed there: another start, with the file as it is now.
        Fixture next;
        // The first fixture is still alive here, so anything it would write only on being
        // destroyed comes too late to be copied.
        QVERIFY(QFile::copy(f.settings.path(), next.settings.path()));
        const SettingsFile settings(next.settings.path());
        settings.restoreChoices(next.game, nullptr);
        QCOMPARE(next.game.otherPlayers(), others);
        QCOMPARE(int(next.game.computerLevel()), computer);
        QCOMPARE(next.game.board().pairs, pairs);
        QCOMPARE(int(next.game.placement()), placement);
        QCOMPARE(next.game.duration(), seconds);
        QCOMPARE(next.game.name(), name);
    }

    // The file is written for a choice only: not when the choices are read, nor by a game's
    // start, ticks, picks and end, which choose nothing.
    void onlyAChoiceWritesTheFile()
    {
        Fixture f;
        // What the game keeps of it would be written otherwise: a duration it does not take.
        const QByteArray before("[General]\nname=Ana\npairs=3\nseconds=75\n");
        QVERIFY(TestSupport::writeFile(f.settings.path(), before));
        f.settings.restoreChoices(f.game, nullptr);
        f.settings.saveChoicesWhenMade(f.game, nullptr);
        QCOMPARE(f.game.name(), QStringLiteral("Ana"));
        f.game.startGame();
        for (int second = 0; second < 5; ++second)
            f.game.tick();
        f.game.pickCard(1);
        f.game.pickCard(4); // cards n and n + 3 are a pair
        f.game.tick();
        f.game.giveUp();
        // Compares the bytes, not the values: a rewrite would have put the game's own 90 in place
        // of the 75 that it refused.
        QCOMPARE(TestSupport::readFile(f.settings.path()), before);

        f.game.setDuration(60);
        const QByteArray after = TestSupport::readFile(f.settings.path());
        // One choice writes the whole set: the new 60 replaces the refused 75, and the 3 pairs
        // restored earlier are still there.
        QVERIFY2(after.contains("\nseconds=60\n") && after.contains("\npairs=3\n"), after.constData());
    }

    void namesComeBackWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QString>("nameBack");
        QTest::addColumn<QStringList>("othersBack");
        const QString emoji = QStringLiteral("\U0001F600");
        QTest::newRow("an emoji as the eighth character")
            << "abcdefg" + emoji << QStringList{"Luis" + emoji} << "abcdefg" + emoji << QStringList{"Luis" + emoji};
        QTest::newRow("letters with accents of their own")
            << QStringLiteral("e\u0301").repeated(8) << QStringList{QStringLiteral("Zoe\u0301")}
            << QStringLiteral("e\u0301").repeated(8) << QStringList{QStringLiteral("Zoe\u0301")};
        // Names given to a game are trimmed, not refused: nine characters come back as "abcdefgh",
        // the override before Luis is gone, and the player made only of U+200B is left out. The
        // same long name written by hand in a file would give Anonimo.
        QTest::newRow("cut and cleaned before they are saved")
            << "abcdefgh" + emoji << QStringList{QStringLiteral("\u202ELuis"), QStringLiteral("\u200B")}
            << QStringLiteral("abcdefgh") << QStringList{QStringLiteral("Luis")};
    }

    void namesComeBackWhole()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, others);
        QFETCH(QString, nameBack);
        QFETCH(QStringList, othersBack);
        Fixture f;
        f.game.setName(name);
        f.game.setPlayers(others, ComputerLevel::Off);
        QVERIFY(f.settings.saveGameChoices(f.game));

        Fixture next;
        QVERIFY(QFile::copy(f.settings.path(), next.settings.path()));
        next.settings.restoreGameChoices(next.game);
        QCOMPARE(next.game.name(), nameBack);
        QCOMPARE(next.game.otherPlayers(), othersBack);
    }

    // Anything but a regular file in the settings' place is never opened: restoring gives the
    // defaults, a save writes nothing and leaves it there, and a game plays on. Neither waits.
    void aSettingsFileThatIsNoFile_data()
    {
        QTest::addColumn<QString>("inPlace");
        QTest::newRow("a FIFO") << "fifo";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a device that reads without end") << "/dev/zero";
        QTest::newRow("a device that takes every write") << "/dev/null";
    }

    void aSettingsFileThatIsNoFile()
    {
        QFETCH(QString, inPlace);
        // The folder belongs to the parent, so it outlives the child and can be inspected after
        // the child has ended or been killed.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("zelbo.conf"));
        const QByteArray name = QFile::encodeName(path);
        if (inPlace == "fifo")
            QCOMPARE(mkfifo(name.constData(), 0666), 0);
        else if (inPlace == "folder")
            QVERIFY(QDir().mkdir(path));
        else
            QVERIFY(makeDevice(path, QFile::encodeName(inPlace).constData()));
        const QByteArray before = kindAt(path);
        // Open to the child, which may have given root's rights up: a save could write here.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));

        QElapsedTimer clock;
        clock.start();
        // The child's objects are lost with it, and so would a failed QCOMPARE be; all that is to
        // be checked is therefore packed into one line of text and compared by the parent.
        const QByteArray outcome = withinSeconds(5, [&path] {
            GameFixture<> f;
            // Set before restoring, so that the 6 in the outcome shows that a place with no
            // readable file leaves the game's own pairs alone.
            f.game.setPairs(6);
            const SettingsFile settings(path);
            settings.restoreChoices(f.game, nullptr);
            settings.saveChoicesWhenMade(f.game, nullptr);
            const bool saved = settings.saveGameChoices(f.game);
            f.game.setDuration(60); // a choice, saved as it is made
            f.game.startGame();
            return f.game.name().toUtf8() + ' ' + QByteArray::number(f.game.board().pairs) + ' '
                   + QByteArray::number(f.game.duration()) + (saved ? " saved" : " not saved")
                   + (f.game.isRunning() ? " running" : " stopped");
        });
        // Duration 60 and "running" show that a choice whose save fails still holds in the game. A
        // job that hung or crashed would give "(hung)" or "(failed)" here instead.
        QCOMPARE(outcome, QByteArray("Anonimo 6 60 not saved running"));
        // Tighter than the 5 seconds allowed to the child: it catches a wait that ends by itself,
        // say after 3 seconds, which would still give the right outcome.
        QVERIFY2(clock.elapsed() < 2000, "restoring or saving waited");
        QCOMPARE(kindAt(path), before);
        // `kindAt` says "folder" whether or not something was put inside, so the contents are
        // checked as well.
        if (inPlace == "folder")
            QVERIFY(QDir(path).isEmpty());
        // Finds temporary files that a save left next to the path. The System filter is needed for
        // the entry itself, as QDir leaves FIFOs and devices out of a listing without it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("zelbo.conf")});
    }

    void aFileThatCannotBeWrittenIsReported()
    {
        Fixture f;
        // A file where its folder should be.
        QFile blocker(f.dir.filePath(QStringLiteral("zelbo")));
        // Opening for writing creates the empty file. With a file named zelbo there, no folder of
        // that name can be made, which stops even root, whom missing permissions would not.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const SettingsFile settings(f.dir.filePath(QStringLiteral("zelbo/zelbo.conf")));
        QVERIFY(!settings.saveGameChoices(f.game));
    }

    void theStandardPlaceIsTheUsersConfigFolder()
    {
        QTemporaryDir home;
        // Qt looks this variable up when asked for the config folder. It stays set for the rest of
        // the process; the other tests here name their own path.
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        QCOMPARE(SettingsFile::standardPath(), home.filePath(QStringLiteral("zelbo/zelbo.conf")));
    }

private:
    // Each fixture has a folder of its own, empty at first and removed with it, so tests and the
    // two halves of a round trip cannot meet in one file. `dir` has to stay declared before
    // `settings`, whose path is built from it.
    struct Fixture : GameFixture<>
    {
        QTemporaryDir dir;
        SettingsFile settings{dir.filePath(QStringLiteral("zelbo.conf"))};
    };
};

// Runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
