// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// Smaller boards on the real program: chosen in the options window or named in the
// settings file, won by ear and ranked in their own records; and the choices a player made
// coming back on the next start.
#include "e2e.h"

#include "core/game.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <set>

using namespace e2e;

namespace {

// Plays the real game on boards smaller than the full one and checks the screen, the records files
// and the saved settings. Run bundles a game folder, the game process and an ear on its sound
// output, while the config folder belongs to the test, so that a second Run can start on the
// settings the first one left. The game is a separate process that answers input in its own time,
// so the steps that change the screen are followed by polling screenshots through waitFor(). One
// test wins by listening, the other plays two Runs in turn over one config folder.
struct Run
{
    explicit Run(const QString &configHome)
        : game({.program = folder.program(), .audioFile = audio, .env = {"XDG_CONFIG_HOME=" + configHome}})
    {
    }
    // The order of these members matters: they are built from the top, and audio, game and ear
    // need the folder's paths. They go in reverse, so the folder outlives the game that uses it.
    GameFolder folder;
    QString audio = folder.file(QStringLiteral("out.raw"));
    GameProcess game;
    Ear ear{audio, soundsIn(folder.path())};
};

// Used both to plant settings before a start and to read back what a game saved.
QString settingsPath(const QString &configHome)
{
    return configHome + QStringLiteral("/zelbo/zelbo.conf");
}

int boardIndex(int pairs)
{
    // The distance from the start of Boards::All, so `pairs` must name a board that exists there.
    return int(Boards::find(pairs) - Boards::All.data());
}

// The arrow keys walk the window's boards from `from` to `to`; each board they pass is chosen.
void stepBoards(int from, int to)
{
    // The sign picks the key and the size the number of presses: from index 3 to index 1 is -2,
    // two times Up. Equal boards press nothing.
    const int steps = boardIndex(to) - boardIndex(from);
    X::keys(QStringList(std::abs(steps), steps < 0 ? QStringLiteral("Up") : QStringLiteral("Down")));
}

bool showsBoard(const GameProcess &game, int pairs)
{
    QImage last;
    // The last screenshot is kept so that a failure can say which board was there instead; 0 in
    // the warning means none was recognised.
    const bool ok = game.waitFor([&](const QImage &c) { return boardShown(c) == pairs; }, 3000, &last);
    if (!ok)
        qWarning("the screen shows the board of %d pairs, not %d", boardShown(last), pairs);
    return ok;
}

// The duration option whose radio mark differs from the other three's; -1 unless exactly
// one does. The mark alone, not the option's text.
int durationMarked(const QImage &client)
{
    std::array<QImage, Game::Durations.size()> marks;
    for (std::size_t i = 0; i < marks.size(); ++i)
        marks[i] = client.copy(QRect(Layout::option(int(i)).topLeft(), QSize(18, Layout::option(int(i)).height())));
    // Option i is the marked one if all the others look alike and unlike it. With marks A A B A,
    // option 2 passes, while option 0 fails because A and B differ among its rivals.
    for (std::size_t i = 0; i < marks.size(); ++i) {
        bool odd = true;
        for (std::size_t j = 0; j < marks.size() && odd; ++j)
            for (std::size_t k = 0; k < marks.size() && odd; ++k)
                if (j != i && k != i)
                    odd = marks[j] == marks[k] && marks[j] != marks[i];
        if (odd)
            return int(i);
    }
    return -1;
}

QStringList recordsFilesIn(const QString &folder)
{
    // The pattern takes in whatever begins with "soni", so a stray file left beside the tables
    // makes the exact comparisons in the tests fail.
    return QDir(folder).entryList({QStringLiteral("soni*")}, QDir::Files, QDir::Name);
}

} // namespace

class TestE2EBoards : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        NEEDS_PARTS(Part::Display);
        // One grab up front: if the screen cannot be read, no test function runs.
        QVERIFY(!X::grab().isNull());
    }

    void winByEarOnASmallerBoard_data()
    {
        QTest::addColumn<int>("pairs");
        QTest::addColumn<bool>("throughOptionsWindow");
        // Chosen in the window; the classic table and this board's exist already.
        QTest::newRow("3 pairs, options window") << 3 << true;
        // Named in the settings file; no records file yet.
        QTest::newRow("6 pairs, settings file") << 6 << false;
    }

    void winByEarOnASmallerBoard()
    {
        QFETCH(int, pairs);
        QFETCH(bool, throughOptionsWindow);
        // Dereferenced unchecked, so each data row must name an existing board.
        const Board board = *Boards::find(pairs);
        const QString boardRecords = QStringLiteral("soni-%1.dat").arg(pairs);
        const QString name = throughOptionsWindow ? QStringLiteral("Zoë") : QStringLiteral("Bruno");

        // Declared before the Run, so the config folder is still there until the game is gone.
        QTemporaryDir config;
        QVERIFY(config.isValid());
        Run r(config.path());
        QVERIFY(r.folder.isValid());
        if (throughOptionsWindow) {
            // Both tables start out with the same lines, so a win written to the wrong one shows
            // as a change there.
            QVERIFY(writeFile(r.folder.records(), tableBytes(seededRecordLines())));
            QVERIFY(writeFile(r.folder.file(boardRecords), tableBytes(seededRecordLines())));
        } else {
            // The settings have to be in place before the game starts. 120 seconds matches what
            // the other row clicks, so both share the checks that follow.
            QVERIFY(QDir().mkpath(config.filePath(QStringLiteral("zelbo"))));
            QVERIFY(
                writeFile(settingsPath(config.path()),
                          QStringLiteral("[General]\nname=%1\nseconds=120\npairs=%2\n").arg(name).arg(pairs).toUtf8()));
        }

        QVERIFY2(r.game.start(), qPrintable(r.game.lastError()));
        if (throughOptionsWindow) {
            QVERIFY(showsBoard(r.game, Boards::Full.pairs));
            typeName(r.game, name);
            r.game.clickAt(Layout::option(3)); // 120 seconds
            QImage window;
            QVERIFY2(openOptions(r.game, &window), "no options window");
            stepBoards(Boards::Full.pairs, pairs);
            QVERIFY2(closeOptions(r.game), "the options window stays");
        }
        QVERIFY(showsBoard(r.game, pairs));

        QElapsedTimer clock;
        r.game.clickAt(Layout::Play);
        clock.start();
        // The bar has three pixels for each second, so 120 seconds begin at 360.
        QVERIFY(r.game.waitFor([](const QImage &c) { return barEnd(c) == 3 * 120; }, 3000));

        PerfectEar ear(
            r.ear, [&](int card) { r.game.clickCard(card, board); }, board);
        ear.setCheck([&](const std::array<bool, 24> &found) { return showsFound(r.game, found, 0, board); });
        double realSeconds = 0; // from Play to the last pick
        // Read before the last pick, so that neither its sound nor the wait for the banner counts
        // as playing time.
        ear.setBeforeLastPick([&] { realSeconds = double(clock.elapsed()) / 1000.0; });
        QVERIFY2(ear.playToWin(), qPrintable(ear.lastError()));
        QImage client;
        QVERIFY2(r.game.waitFor([&](const QImage &c) { return bannerShown(c, board) == Banner::Win; }, 5000, &client),
                 bannerName(bannerShown(client, board)));

        // The board's own share of the twelve sounds, each on two of its cards.
        std::map<int, int> cardsOf;
        // Cards count from 1, the list of sounds heard from 0.
        for (int n = 1; n <= board.cards(); ++n)
            ++cardsOf[ear.heard()[n - 1]];
        QCOMPARE(int(cardsOf.size()), pairs);
        for (const auto &[key, cards] : cardsOf)
            QVERIFY2(cards == 2, qPrintable(QStringLiteral("sound %1 on %2 cards").arg(key).arg(cards)));

        // The win is ranked in this board's table, and only there.
        QStringList lines;
        QString why;
        QVERIFY2(recordLines(readFile(r.folder.file(boardRecords)), &lines, &why), qPrintable(why));
        // Takes " 57 Segundos - Bruno" apart into 57 and Bruno. A line of another form captures
        // nothing and so matches no name.
        static const QRegularExpression record(QStringLiteral("^ ?(\\d+) Segundos - (.*)$"));
        QStringList matching;
        for (const QString &line : std::as_const(lines))
            if (record.match(line).captured(2) == name)
                matching << line;
        QCOMPARE(matching.size(), 1);
        const int recorded = record.match(matching.first()).captured(1).toInt();
        qInfo("%d pairs in %d picks; recorded %d s, %.1f s really passed", pairs, ear.picks(), recorded, realSeconds);
        // The game records whole seconds and the two clocks do not start at the same instant, so
        // one second either way is allowed: 47.8 s of play accepts 46 to 48.
        QVERIFY2(recorded >= int(realSeconds) - 1 && recorded <= int(realSeconds) + 1,
                 qPrintable(QStringLiteral("recorded %1 s for %2 s of play").arg(recorded).arg(realSeconds)));
        if (throughOptionsWindow) {
            QStringList others = lines;
            others.removeOne(matching.first());
            // The table holds ten lines, so the win pushes out the last seeded one; the other nine
            // keep their order.
            QCOMPARE(others, seededRecordLines().mid(0, 9));
            QCOMPARE(readFile(r.folder.records()), tableBytes(seededRecordLines()));
            // Sorted by name, '-' comes before '.', which puts the board's file first.
            QCOMPARE(recordsFilesIn(r.folder.path()), QStringList({boardRecords, QStringLiteral("soni.dat")}));
        } else {
            // This table did not exist before, so only its order is checked: times never fall from
            // one line to the next, and equal ones are fine.
            int previous = 0;
            for (const QString &line : lines) {
                // Empty sections are skipped because a short time is padded with a space, which
                // would otherwise yield an empty first section and read as 0.
                const int seconds = line.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).toInt();
                QVERIFY2(seconds >= previous, qPrintable(lines.join(u'|')));
                previous = seconds;
            }
            // No classic table either: a win on a smaller board must not create one.
            QCOMPARE(recordsFilesIn(r.folder.path()), QStringList({boardRecords}));
        }
    }

    void choicesComeBackOnTheNextStart()
    {
        QTemporaryDir config;
        QVERIFY(config.isValid());
        const int pairs = 8;
        // Kept outside the block below, as the second game's screen is compared with these
        // pictures of the first.
        QImage freshOptions, chosenOptions, typedName, defaultName;
        {
            // The block ends the first Run before its settings are read and the second game
            // starts.
            Run r(config.path());
            QVERIFY(r.folder.isValid());
            QVERIFY2(r.game.start(), qPrintable(r.game.lastError()));
            r.game.pointAtWindow();
            QImage client = r.game.shot();
            QCOMPARE(durationMarked(client), 2); // 90 seconds, the game's own
            QCOMPARE(boardShown(client), Boards::Full.pairs);
            defaultName = client.copy(Layout::NameBox);

            typeName(r.game, QStringLiteral("Zoë"));
            r.game.clickAt(Layout::option(0)); // 40 seconds; the name box loses the focus
            QVERIFY(openOptions(r.game, &freshOptions));
            stepBoards(Boards::Full.pairs, pairs);
            QVERIFY(closeOptions(r.game));
            QVERIFY(showsBoard(r.game, pairs));
            // The window opens again on the choice.
            QVERIFY(openOptions(r.game, &chosenOptions));
            // The choice must be visible in the window, or finding the same picture after the
            // restart would prove nothing. The name box is held to the same rule below.
            QVERIFY(chosenOptions != freshOptions);
            QVERIFY(closeOptions(r.game));
            typedName = r.game.shot().copy(Layout::NameBox);
            QVERIFY(typedName != defaultName);

            // A game played and given up leaves them as chosen.
            r.game.clickAt(Layout::Play);
            QVERIFY(r.game.waitFor([](const QImage &c) { return barEnd(c) == 3 * 40; }, 3000));
            r.game.clickAt(Layout::End);
            QVERIFY(r.game.waitFor(
                [&](const QImage &c) { return bannerShown(c, *Boards::find(pairs)) == Banner::TimeUp; }, 3000));
        }

        // Read straight from the file, so a failure here tells a choice not saved from one not
        // loaded later.
        const QSettings saved(settingsPath(config.path()), QSettings::IniFormat);
        QCOMPARE(saved.status(), QSettings::NoError);
        QCOMPARE(saved.value(QStringLiteral("name")).toString(), QStringLiteral("Zoë"));
        QCOMPARE(saved.value(QStringLiteral("seconds")).toInt(), 40);
        QCOMPARE(saved.value(QStringLiteral("pairs")).toInt(), pairs);

        // A new game folder with the old config folder: whatever comes back can only have come
        // through the settings.
        Run r(config.path());
        QVERIFY(r.folder.isValid());
        QVERIFY2(r.game.start(), qPrintable(r.game.lastError()));
        r.game.pointAtWindow();
        QImage client;
        QVERIFY2(r.game.waitFor([&](const QImage &c) { return boardShown(c) == pairs; }, 3000, &client),
                 qPrintable(QStringLiteral("the board of %1 pairs shows").arg(boardShown(client))));
        // Index 0 is the 40 seconds clicked in the first game; a fresh start marks index 2.
        QCOMPARE(durationMarked(client), 0);
        QVERIFY2(client.copy(Layout::NameBox) == typedName, "the name box does not show the name typed last time");
        QImage options;
        QVERIFY(openOptions(r.game, &options));
        QVERIFY2(options == chosenOptions, "the options window does not show the board chosen last time");
        QVERIFY(closeOptions(r.game));
        // The marked duration is the game's.
        r.game.clickAt(Layout::Play);
        // 40 seconds begin at 120 pixels, so the restored mark is also the time the game really
        // gives.
        QVERIFY(r.game.waitFor([](const QImage &c) { return barEnd(c) == 3 * 40; }, 3000));
    }
};

QTEST_MAIN(TestE2EBoards)
#include "tst_e2e_boards.moc"
