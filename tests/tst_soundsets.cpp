// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// Sound sets: which files the cards play after a set is chosen (heard through SDL's "disk"
// driver, which writes what reaches the device to a file), how a player's folder is checked
// before it is taken, how the choice is remembered, and hearing a set in the options window.
#include "core/settings.h"
#include "ui/soundpreview.h"
#include "core/soundsets.h"
#include "support/fakes.h"
#include "sound/cardsoundplayer.h"
#include "sound/deviceformat.h"
#include "sound/cardsoundfilechecker.h"
#include "support/testsupport.h"
#include "tools/wav.h"
#include "ui/announcer.h"
#include "ui/optionswindow.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TestSupport::findSamples;
using TestSupport::readRawSamples;
using TestSupport::Samples;
using TestSupport::snapshot;
using Kind = SoundFileProblem::Kind;
constexpr int Rate = DeviceFormat::Rate;

// A sound that can be found in what was played; each mark of a length of its own too.
Samples markedSamples(int mark)
{
    // Mark 3 is 2030 samples long and mark 66 is 2660, so length as well as content separates two
    // marks.
    return TestSupport::markedSamples(mark, 2000 + 10 * mark);
}

// Two digits, padded with a zero: 3 gives "03.dat" and 12 gives "12.dat".
QString fileName(int number)
{
    return QStringLiteral("%1.dat").arg(number, 2, 10, QLatin1Char('0'));
}

// Twelve playable files in `dir`, file n holding mark firstMark + n.
bool writeSet(const QString &dir, int firstMark)
{
    if (!QDir().mkpath(dir))
        return false;
    for (int n = 1; n <= 12; ++n) {
        const std::string bytes = Wav::encode(markedSamples(firstMark + n), DeviceFormat::Channels, Rate);
        if (!Wav::writeFile(QDir(dir).filePath(fileName(n)).toStdString(), bytes))
            return false;
    }
    return true;
}

// The ways one playable folder is spoiled, one for each row of badFolderIsNamedAndNotTaken(). The
// last one is applied after choose() has taken the folder, the others before.
enum class Damage { MissingFile, TextFile, EmptyFile, Fifo, FolderUnreadable, FolderDeletedAfterChoosing };

// How a sound file reaches the cards: from a folder chosen in the options (checked first),
// restored from the settings (only seen to be a folder), the installed copy's own data
// folder before the Classic set, or a chosen folder whose file is replaced after the check.
enum class Route { Chosen, Restored, InstalledCopysFolder, ReplacedAfterTheCheck };
enum class InPlace { Fifo, Device, Folder };

// Puts what `thing` is in the place of `path`.
bool putInPlace(const QString &path, InPlace thing)
{
    if (!QFile::remove(path))
        return false;
    const QByteArray name = QFile::encodeName(path);
    switch (thing) {
    case InPlace::Fifo:
        return mkfifo(name.constData(), 0644) == 0;
    case InPlace::Device:
        return symlink("/dev/zero", name.constData()) == 0;
    case InPlace::Folder:
        return QDir().mkdir(path);
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Damage)
Q_DECLARE_METATYPE(Route)
Q_DECLARE_METATYPE(InPlace)
Q_DECLARE_METATYPE(SoundFileProblem::Kind)
Q_DECLARE_METATYPE(SoundSet::Kind)

class TestSoundSets : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_folders = 0;
    const CardSoundFileChecker m_checker{};

    QString newFolder() { return m_dir.filePath(QStringLiteral("folder%1").arg(++m_folders)); }

    // Returns the path of the file the device's output goes to. Call it before the device opens,
    // as the tests below do.
    QString useDisk() { return TestSupport::useDiskAudio(m_dir); }

private slots:
    // Later paths are built on this folder. When initTestCase() fails, Qt Test runs none of the
    // other tests.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Each pick plays the file of the set chosen at the time, whichever set came before.
    void switchingSetsPlaysTheChosenSetsFiles()
    {
        const QString classic = newFolder(), notes = newFolder(), player = newFolder(), instruments = newFolder();
        QVERIFY(writeSet(classic, 0) && writeSet(notes, 20) && writeSet(player, 40) && writeSet(instruments, 60));
        const QString output = useDisk();
        {
            CardSoundPlayer sound;
            SoundSets sets(sound, m_checker, {classic.toStdString()}, {notes.toStdString()},
                           {instruments.toStdString()});
            sound.holdDevice(true); // one device throughout: each opening starts the file afresh
            sound.play(3);
            sets.choose({SoundSet::Kind::Notes, {}});
            sound.play(3);
            sound.play(15); // 15 and 3 are a pair: the same file
            QVERIFY(sets.choose(SoundSet::folderAt(player)).isEmpty());
            sound.play(5);
            sets.choose({SoundSet::Kind::Instruments, {}});
            sound.play(18);
            sets.choose({SoundSet::Kind::Classic, {}});
            sound.play(17);
            sound.holdDevice(false);
        }
        const Samples out = readRawSamples(output);
        qsizetype at = 0;
        for (int mark : {3, 23, 23, 45, 66, 5}) {
            at = findSamples(out, markedSamples(mark), at);
            QVERIFY2(at >= 0, qPrintable(QStringLiteral("mark %1 not heard in its turn").arg(mark)));
            ++at;
        }
    }

    void badFolderIsNamedAndNotTaken_data()
    {
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<QString>("named"); // the file named, or "" for the folder itself
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("systemError"); // the reason is strerror() of this; 0: our own words

        QTest::newRow("a file missing") << Damage::MissingFile << "03.dat" << Kind::Missing << ENOENT;
        QTest::newRow("a text file named 05.dat") << Damage::TextFile << "05.dat" << Kind::NotASound << 0;
        QTest::newRow("a 0-byte file") << Damage::EmptyFile << "07.dat" << Kind::NotASound << 0;
        QTest::newRow("a FIFO in place of a file") << Damage::Fifo << "09.dat" << Kind::NotAFile << 0;
        QTest::newRow("a folder without read permission")
            << Damage::FolderUnreadable << "" << Kind::FolderUnusable << EACCES;
        QTest::newRow("a folder deleted after it was chosen")
            << Damage::FolderDeletedAfterChoosing << "" << Kind::FolderUnusable << ENOENT;
    }

    void badFolderIsNamedAndNotTaken()
    {
        QFETCH(Damage, damage);
        QFETCH(QString, named);
        QFETCH(Kind, kind);
        QFETCH(int, systemError);
        const QString folder = newFolder();
        QVERIFY(writeSet(folder, 0));
        auto path = [&](const char *name) { return QDir(folder).filePath(QLatin1String(name)); };
        auto restorePermission = qScopeGuard(
            [&] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
        switch (damage) {
        case Damage::MissingFile:
            QVERIFY(QFile::remove(path("03.dat")));
            break;
        case Damage::TextFile:
            QVERIFY(Wav::writeFile(path("05.dat").toStdString(), "These are my sounds.\n"));
            break;
        case Damage::EmptyFile:
            QVERIFY(Wav::writeFile(path("07.dat").toStdString(), ""));
            break;
        case Damage::Fifo:
            QVERIFY(QFile::remove(path("09.dat")));
            QCOMPARE(mkfifo(QFile::encodeName(path("09.dat")).constData(), 0644), 0);
            break;
        case Damage::FolderUnreadable:
            QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions()));
            if (access(QFile::encodeName(folder).constData(), R_OK) == 0)
                QSKIP("this user reads a folder without read permission all the same (root does)");
            break;
        case Damage::FolderDeletedAfterChoosing:
            break;
        }
        const QString expectedName = named.isEmpty() ? folder : named;
        const QString reason = systemError ? QString::fromLocal8Bit(std::strerror(systemError)) : QString();

        CardSoundPlayer sound;
        SoundSets sets(sound, m_checker, {}, {}, {});
        sets.choose({SoundSet::Kind::Notes, {}});
        QSignalSpy changes(&sets, &SoundSets::changed);
        const QStringList before = snapshot(folder);

        QList<SoundFileProblem> problems = sets.choose(SoundSet::folderAt(folder));
        if (damage == Damage::FolderDeletedAfterChoosing) {
            QVERIFY(problems.isEmpty());
            QCOMPARE(sets.chosen(), SoundSet::folderAt(folder));
            QVERIFY(QDir(folder).removeRecursively());
            problems = sets.problems();
        } else {
            QCOMPARE(sets.chosen().kind, SoundSet::Kind::Notes); // the set before stays
            QCOMPARE(changes.count(), 0);
            QVERIFY(sets.problems().isEmpty());
            QCOMPARE(snapshot(folder), before); // nothing written into the player's folder
        }
        QCOMPARE(problems.size(), 1);
        QCOMPARE(problems[0].fileName, expectedName);
        QCOMPARE(problems[0].kind, kind);
        QVERIFY(!problems[0].reason.isEmpty());
        if (systemError)
            QCOMPARE(problems[0].reason, reason);
    }

    // Every file of a folder is checked, not only the first bad one.
    void everyBadFileIsNamed()
    {
        const QString folder = newFolder();
        QVERIFY(writeSet(folder, 0));
        QVERIFY(QFile::remove(QDir(folder).filePath("01.dat")));
        QVERIFY(QFile::remove(QDir(folder).filePath("12.dat")) && QDir(folder).mkdir("12.dat"));
        CardSoundPlayer sound;
        SoundSets sets(sound, m_checker, {}, {}, {});
        const QList<SoundFileProblem> problems = sets.choose(SoundSet::folderAt(folder));
        QCOMPARE(problems.size(), 2);
        QCOMPARE(problems[0].fileName, QStringLiteral("01.dat"));
        QCOMPARE(problems[0].kind, Kind::Missing);
        QCOMPARE(problems[1].fileName, QStringLiteral("12.dat"));
        QCOMPARE(problems[1].kind, Kind::NotAFile);
        QCOMPARE(sets.chosen().kind, SoundSet::Kind::Classic);
    }

    // A FIFO, a device or a folder in a sound's place is a bad file on every route: refused
    // when the folder is chosen, the alert when it plays; never a wait.
    void noRegularFileInASoundsPlaceNeverHangs_data()
    {
        QTest::addColumn<Route>("route");
        QTest::addColumn<InPlace>("thing");
        const std::array<std::pair<Route, const char *>, 4> routes{{{Route::Chosen, "chosen"},
                                                                    {Route::Restored, "restored"},
                                                                    {Route::InstalledCopysFolder, "installed copy"},
                                                                    {Route::ReplacedAfterTheCheck, "replaced"}}};
        const std::array<std::pair<InPlace, const char *>, 3> things{
            {{InPlace::Fifo, "a FIFO"}, {InPlace::Device, "/dev/zero"}, {InPlace::Folder, "a folder"}}};
        for (const auto &[route, routeName] : routes)
            for (const auto &[thing, thingName] : things)
                QTest::addRow("%s, %s", routeName, thingName) << route << thing;
    }

    void noRegularFileInASoundsPlaceNeverHangs()
    {
        QFETCH(Route, route);
        QFETCH(InPlace, thing);
        const QString installed = newFolder(), player = newFolder();
        QVERIFY(writeSet(installed, 0) && writeSet(player, 40));
        const QString badFile = QDir(player).filePath(fileName(5));
        const QString output = useDisk();
        QElapsedTimer timer;
        qint64 elapsed = -1;
        {
            CardSoundPlayer sound;
            std::vector<std::string> classic{installed.toStdString()};
            if (route == Route::InstalledCopysFolder) // the player's own files come first
                classic.insert(classic.begin(), player.toStdString());
            SoundSets sets(sound, m_checker, classic, {}, {});
            if (route != Route::ReplacedAfterTheCheck)
                QVERIFY(putInPlace(badFile, thing));
            switch (route) {
            case Route::Chosen: {
                timer.start();
                const QList<SoundFileProblem> problems = sets.choose(SoundSet::folderAt(player));
                elapsed = timer.elapsed();
                QCOMPARE(problems.size(), 1);
                QCOMPARE(problems[0].fileName, fileName(5));
                QCOMPARE(problems[0].kind, Kind::NotAFile);
                QCOMPARE(sets.chosen().kind, SoundSet::Kind::Classic);
                break;
            }
            case Route::Restored:
                sets.restore(player);
                QCOMPARE(sets.chosen(), SoundSet::folderAt(player));
                break;
            case Route::InstalledCopysFolder:
                break;
            case Route::ReplacedAfterTheCheck:
                QVERIFY(sets.choose(SoundSet::folderAt(player)).isEmpty());
                QVERIFY(putInPlace(badFile, thing));
                break;
            }
            if (route != Route::Chosen) {
                timer.start();
                sound.play(5);
                elapsed = timer.elapsed();
            }
        }
        QVERIFY2(elapsed < 1000, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
        if (route == Route::Chosen)
            return;
        // The alert alone: neither the installed file nor anything of what stands there.
        const Samples out = readRawSamples(output);
        const Samples alert = CardSoundPlayer::alertSamples();
        QVERIFY2(findSamples(out, alert) >= 0, "the alert was not heard");
        QCOMPARE(std::count_if(out.begin(), out.end(), [](qint16 v) { return v != 0; }),
                 std::count_if(alert.begin(), alert.end(), [](qint16 v) { return v != 0; }));
    }

    // A folder taken with files longer than a card's sound: the options say so once, naming
    // them, when it is chosen; not when the window opens again, and again at the next choice.
    void optionsSayOnceWhichFilesWereCut()
    {
        const QString folder = newFolder();
        QVERIFY(writeSet(folder, 0));
        for (int n : {3, 7})
            QVERIFY(Wav::writeFile(QDir(folder).filePath(fileName(n)).toStdString(),
                                   Wav::encode(TestSupport::markedSamples(n, 6 * Rate), DeviceFormat::Channels, Rate)));
        FakeSound sound;
        Game game(sound, orderedDeal());
        SoundSets sets(sound, m_checker, {}, {}, {});
        QStringList cut;
        QVERIFY(sets.choose(SoundSet::folderAt(folder), &cut).isEmpty());
        QCOMPARE(cut, (QStringList{fileName(3), fileName(7)}));
        sets.choose({SoundSet::Kind::Classic, {}});

        QWidget main;
        Announcer announcer(&main, QRect(0, 0, 1, 1));
        QStringList said;
        connect(&announcer, &Announcer::said, this, [&](const QString &text) { said << text; });
        OptionsWindow options(game, &sets, announcer, &main);
        const auto *notice = options.findChild<QLabel *>(QStringLiteral("soundProblems"));
        auto *classicOption = options.findChild<QRadioButton *>(QStringLiteral("classicSounds"));
        auto *folderOption = options.findChild<QRadioButton *>(QStringLiteral("folderSounds"));
        QVERIFY(notice && classicOption && folderOption);
        QVERIFY(notice->isHidden());

        folderOption->click();
        QCOMPARE(sets.chosen(), SoundSet::folderAt(folder));
        QVERIFY(!notice->isHidden());
        for (const QString &name : {fileName(3), fileName(7)})
            QVERIFY2(notice->text().contains(name), qPrintable(notice->text()));
        QVERIFY(!notice->text().contains(fileName(5)));
        QCOMPARE(said, QStringList{notice->text()});

        {
            OptionsWindow again(game, &sets, announcer, &main);
            QVERIFY(again.findChild<QLabel *>(QStringLiteral("soundProblems"))->isHidden());
        }
        QCOMPARE(said.size(), 1);

        classicOption->click();
        QVERIFY(notice->isHidden());
        folderOption->click();
        QCOMPARE(said.size(), 2);
        QCOMPARE(said[1], said[0]);
    }

    // A folder gone since the last game gives its cards the alert at the next one.
    void folderGoneBetweenGamesPlaysTheAlert()
    {
        const QString classic = newFolder(), player = newFolder();
        QVERIFY(writeSet(classic, 0) && writeSet(player, 40));
        const QString firstGame = useDisk();
        QString secondGame;
        {
            CardSoundPlayer sound;
            SoundSets sets(sound, m_checker, {classic.toStdString()}, {}, {});
            QVERIFY(sets.choose(SoundSet::folderAt(player)).isEmpty());
            sound.holdDevice(true);
            sound.play(2);
            sound.holdDevice(false);
            QVERIFY(QDir(player).removeRecursively());
            secondGame = useDisk(); // the device opens anew for the next game, into this file
            sound.holdDevice(true);
            sound.play(2);
            sound.holdDevice(false);
        }
        QVERIFY2(findSamples(readRawSamples(firstGame), markedSamples(42)) >= 0,
                 "the folder's sound was not heard while it was there");
        const Samples second = readRawSamples(secondGame);
        QVERIFY2(findSamples(second, markedSamples(42)) < 0, "a gone file was heard again");
        QVERIFY2(findSamples(second, CardSoundPlayer::alertSamples()) >= 0, "the alert was not heard");
    }

    void rememberedSetting_data()
    {
        QTest::addColumn<QString>("value"); // "FOLDER": a folder that is there
        QTest::addColumn<SoundSet::Kind>("chosen");

        QTest::newRow("classic") << "classic" << SoundSet::Kind::Classic;
        QTest::newRow("notes") << "notes" << SoundSet::Kind::Notes;
        QTest::newRow("instruments") << "instruments" << SoundSet::Kind::Instruments;
        QTest::newRow("a folder that is there") << "FOLDER" << SoundSet::Kind::Folder;
        // Rows that expect Classic hold values that cannot be used; restoring them must fall back
        // rather than fail.
        QTest::newRow("a folder that is gone") << "FOLDER/gone" << SoundSet::Kind::Classic;
        QTest::newRow("a file, not a folder") << "FOLDER/01.dat" << SoundSet::Kind::Classic;
        QTest::newRow("a relative path") << "sounds" << SoundSet::Kind::Classic;
        QTest::newRow("empty") << "" << SoundSet::Kind::Classic;
        // The stored words are matched with their case: "notes" is a set, "Notes" is not.
        QTest::newRow("no set of that name") << "Notes" << SoundSet::Kind::Classic;
    }

    void rememberedSetting()
    {
        QFETCH(QString, value);
        QFETCH(SoundSet::Kind, chosen);
        const QString folder = newFolder();
        QVERIFY(writeSet(folder, 0));
        value.replace(QLatin1String("FOLDER"), folder);
        const QString path = m_dir.filePath(QStringLiteral("zelbo%1.conf").arg(++m_folders));
        {
            QSettings file(path, QSettings::IniFormat);
            file.setValue("sounds", value);
        }
        FakeSound sound;
        SoundSets sets(sound, m_checker, {}, {}, {});
        const SettingsFile settings(path);
        settings.restoreSoundSet(sets);
        QCOMPARE(sets.chosen().kind, chosen);
        if (chosen == SoundSet::Kind::Folder)
            QCOMPARE(sets.chosen().folder, folder);

        // Saved as read back: the same word, or the folder's path.
        QVERIFY(settings.saveSoundSet(sets));
        QCOMPARE(QSettings(path, QSettings::IniFormat).value("sounds").toString(),
                 chosen == SoundSet::Kind::Folder        ? folder
                 : chosen == SoundSet::Kind::Notes       ? QStringLiteral("notes")
                 : chosen == SoundSet::Kind::Instruments ? QStringLiteral("instruments")
                                                         : QStringLiteral("classic"));
    }

    // Announced, then played, one after the other, 1 to 12; a stop between two ends it.
    void listenPlaysTheTwelveInOrderAndStops()
    {
        FakeSound sound;
        SoundPreview preview(sound);
        QList<int> announced;
        // When n is announced, n - 1 sounds have been played: none at 1, eleven at 12. A failed
        // QCOMPARE leaves only the lambda, yet still fails the test.
        connect(&preview, &SoundPreview::announced, this, [&](int n) {
            QCOMPARE(sound.played.size(), n - 1); // said before its sound plays
            announced << n;
        });
        preview.start();
        // start() returns before the sounds have played; QTRY runs the event loop until they have.
        QTRY_VERIFY_WITH_TIMEOUT(!preview.isPlaying(), 20 * SoundPreview::SpeechGapMs);
        const QList<int> twelve{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        QCOMPARE(sound.played, twelve);
        QCOMPARE(announced, twelve);

        // Needed by the lambda as well as by the counts below: with the first run's twelve still
        // listed, announcing 1 would compare 12 with 0.
        sound.played.clear();
        preview.start();
        QTRY_COMPARE(sound.played.size(), 2);
        preview.stop();
        // No sound may come, and none can be waited for: one due would come within a gap.
        QTest::qWait(3 * SoundPreview::SpeechGapMs);
        QCOMPARE(sound.played, (QList<int>{1, 2}));
        QVERIFY(!preview.isPlaying());
    }

    // In the options window: the button starts and stops, each sound is named before it
    // plays, and Escape stops the sounds before it closes the window.
    void listenInTheOptionsWindow()
    {
        FakeSound sound;
        Game game(sound, orderedDeal());
        SoundSets sets(sound, m_checker, {}, {}, {});
        sets.choose({SoundSet::Kind::Instruments, {}});
        QWidget main;
        Announcer announcer(&main, QRect(0, 0, 1, 1));
        QStringList said;
        connect(&announcer, &Announcer::said, this, [&](const QString &text) { said << text; });
        OptionsWindow options(game, &sets, announcer, &main);
        options.show();
        auto *listen = options.findChild<QPushButton *>(QStringLiteral("listen"));
        QVERIFY(listen);
        const QString idleCaption = listen->text();

        listen->click();
        QTRY_COMPARE(said.size(), 1);
        QCOMPARE(said.value(0), QStringLiteral("piano"));
        QVERIFY(sound.played.isEmpty()); // named before it is heard
        QTRY_COMPARE(sound.played.size(), 1);
        QVERIFY(listen->text() != idleCaption);
        listen->click();
        QCOMPARE(listen->text(), idleCaption);

        listen->click();
        QTRY_VERIFY(sound.played.size() >= 2);
        QTest::keyClick(&options, Qt::Key_Escape);
        QVERIFY(options.isVisible()); // the first Escape only stops
        const qsizetype played = sound.played.size();
        // No sound may come, and none can be waited for: one due would come within a gap.
        QTest::qWait(3 * SoundPreview::SpeechGapMs);
        QCOMPARE(sound.played.size(), played);
        QTest::keyClick(&options, Qt::Key_Escape);
        QVERIFY(!options.isVisible());
    }

    // Where the sounds are heard is chosen with the keyboard in the options window, and is
    // the game's at once. Listen plays every sound centred, whatever the choice: it has no card.
    void placementInTheOptionsWindow()
    {
        FakeSound sound;
        Game game(sound, orderedDeal());
        SoundSets sets(sound, m_checker, {}, {}, {});
        QWidget main;
        Announcer announcer(&main, QRect(0, 0, 1, 1));
        OptionsWindow options(game, &sets, announcer, &main);
        options.show();
        options.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&options));
        auto *columns = options.findChild<QRadioButton *>(QStringLiteral("placeColumns"));
        auto *centre = options.findChild<QRadioButton *>(QStringLiteral("placeCentre"));
        QVERIFY(columns && centre);
        QVERIFY(columns->isChecked());
        QCOMPARE(columns->accessibleName(), OptionsWindow::tr("left to right"));
        QCOMPARE(centre->accessibleName(), OptionsWindow::tr("centred"));
        QVERIFY(!columns->accessibleDescription().isEmpty() && !centre->accessibleDescription().isEmpty());

        // Tab reaches it, and the arrows choose.
        for (int steps = 0; options.focusWidget() != columns && steps < 20; ++steps)
            QTest::keyClick(options.focusWidget(), Qt::Key_Tab);
        QCOMPARE(options.focusWidget(), columns);
        QTest::keyClick(columns, Qt::Key_Down);
        QVERIFY(centre->isChecked());
        QCOMPARE(game.placement(), Placement::Centre);
        QTest::keyClick(centre, Qt::Key_Up);
        QCOMPARE(game.placement(), Placement::Columns);

        options.findChild<QPushButton *>(QStringLiteral("listen"))->click();
        QTRY_VERIFY(sound.played.size() >= 2);
        options.findChild<QPushButton *>(QStringLiteral("listen"))->click();
        QCOMPARE(sound.places, QList<double>(sound.played.size(), SoundPlace::Centre));
    }

    // The options show the chosen set, and a folder choice's problems under it.
    void optionsShowTheChosenSetAndAFoldersProblems()
    {
        FakeSound sound;
        Game game(sound, orderedDeal());
        SoundSets sets(sound, m_checker, {}, {}, {});
        sets.choose({SoundSet::Kind::Notes, {}});
        QWidget main;
        Announcer announcer(&main, QRect(0, 0, 1, 1));
        {
            OptionsWindow options(game, &sets, announcer, &main);
            QVERIFY(options.findChild<QRadioButton *>(QStringLiteral("noteSounds"))->isChecked());
            QVERIFY(!options.findChild<QRadioButton *>(QStringLiteral("folderSounds"))->isEnabled());
            QVERIFY(options.findChild<QLabel *>(QStringLiteral("soundProblems"))->isHidden());
            options.findChild<QRadioButton *>(QStringLiteral("instrumentSounds"))->click();
            QCOMPARE(sets.chosen().kind, SoundSet::Kind::Instruments);
            options.findChild<QRadioButton *>(QStringLiteral("classicSounds"))->click();
            QCOMPARE(sets.chosen().kind, SoundSet::Kind::Classic);
        }
        // A folder that was taken and is gone now: named when the window opens.
        const QString folder = newFolder();
        QVERIFY(writeSet(folder, 0));
        QVERIFY(sets.choose(SoundSet::folderAt(folder)).isEmpty());
        QVERIFY(QDir(folder).removeRecursively());
        OptionsWindow options(game, &sets, announcer, &main);
        QVERIFY(options.findChild<QRadioButton *>(QStringLiteral("folderSounds"))->isChecked());
        const auto *problems = options.findChild<QLabel *>(QStringLiteral("soundProblems"));
        QVERIFY(!problems->isHidden());
        QVERIFY(problems->text().contains(QString::fromLocal8Bit(std::strerror(ENOENT))));
    }
};

// The tests create widgets and so need a QApplication, which QTEST_MAIN sets up and
// QTEST_GUILESS_MAIN does not.
QTEST_MAIN(TestSoundSets)
#include "tst_soundsets.moc"
