// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// A game played as a blind player plays it, with a real screen reader listening: the
// keyboard alone, the way found through what the accessibility bus says, the cards told
// apart by ear. What the screen reader said is read back from its debug log. And the whole
// accessibility tree, read mid-game: no card not yet found tells its sound.
// Run by a11y_session.sh, which gives it a D-Bus session and the accessibility bus.
#include "e2e.h"

#include "core/soundfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <csignal>
#include <unistd.h>

using namespace e2e;

namespace {

// Orca with its speech off and its debug log kept. Orca writes the log through a buffer
// that fills only every few seconds, unless the log is a terminal: it runs under script(1),
// which copies its terminal to the log as each line comes.
class ScreenReader
{
public:
    ~ScreenReader() { stop(); }

    // Orca runs once for a user on the whole machine: started while another runs (another
    // run of this test), it quits at once. So it waits for none to be left, and tries again
    // if one came first.
    bool start(const QString &folder, QString *error)
    {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            // Looked for in /proc twice a second: another's Orca ends on its own time.
            (void)pollUntil([&] { return otherOrcas().isEmpty(); }, int(std::max<qint64>(0, 180000 - waited.elapsed())),
                            500);
            if (startOnce(folder, error))
                return true;
            const QStringList others = otherOrcas();
            if (others.isEmpty() || waited.elapsed() >= 180000) {
                if (!others.isEmpty())
                    *error += QStringLiteral("\nanother Orca still runs: %1").arg(others.join(QStringLiteral("; ")));
                return false;
            }
        }
    }

    bool isRunning() const { return m_process.state() == QProcess::Running; }

    // An Orca left running keeps the next one from starting: interrupt, then kill. On an
    // interrupt it unregisters from the bus, one call at a time: behind a busy game that
    // took it nearly two seconds. Killed halfway, it leaves the bus to the next one unclean.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        const pid_t orca = orcaPid();
        if (orca > 0)
            ::kill(orca, SIGINT);
        if (!m_process.waitForFinished(15000)) {
            if (orca > 0)
                ::kill(orca, SIGKILL);
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

    // What it said so far, one utterance a line, in order.
    const QStringList &spoken()
    {
        static const QRegularExpression said(QStringLiteral("SPEECH OUTPUT: '(.*)'"));
        QFile file(m_log);
        if (file.open(QIODevice::ReadOnly) && file.seek(m_read)) {
            // Whole lines only: the rest is read next time.
            const QByteArray bytes = file.readAll();
            const qsizetype end = bytes.lastIndexOf('\n') + 1;
            m_read += end;
            for (const QByteArray &line : bytes.left(end).split('\n'))
                if (const auto m = said.match(QString::fromUtf8(line)); m.hasMatch())
                    m_spoken << m.captured(1).trimmed();
        }
        return m_spoken;
    }

    // Waits until it says something with `words` in it, after what an earlier wait found.
    // On a busy machine Orca falls seconds behind the game. Keys pressed faster than it
    // follows pile its events up, and past fifty waiting it throws away what it would have
    // said of any object but the focused one, the game's announcements too: whoever presses
    // a key waits first to hear what the last one did, as a blind player does.
    bool waitToSay(const QString &words, int timeoutMs = 30000)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            // Read at this size or later: a line written after it wakes the wait below.
            const qint64 size = QFileInfo(m_log).size();
            const QStringList &lines = spoken();
            for (qsizetype i = m_heard; i < lines.size(); ++i) {
                if (lines[i].contains(words)) {
                    m_heard = i + 1;
                    return true;
                }
            }
            if (timer.elapsed() >= timeoutMs)
                return false;
            (void)waitToGrow(m_log, size, int(timeoutMs - timer.elapsed()));
        }
    }

    const QString &log() const { return m_log; }

private:
    bool startOnce(const QString &folder, QString *error)
    {
        // A log of its own for each start: script(1) would write over the last from its start,
        // under what has been read of it.
        m_log = QDir(folder).filePath(QStringLiteral("orca-%1.log").arg(++m_starts));
        m_read = 0;
        m_spoken.clear();
        m_heard = 0;
        const QString prefs = QDir(folder).filePath(QStringLiteral("orca-prefs"));
        QDir().mkpath(prefs);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        m_process.setProcessEnvironment(env);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(QStringLiteral("script"),
                        {"-q", "-f", "-c",
                         QStringLiteral("exec orca -d speech --debug-file=/dev/tty -u '%1'").arg(prefs), m_log});
        if (!m_process.waitForStarted(10000)) {
            *error = QStringLiteral("script did not start: %1").arg(m_process.errorString());
            return false;
        }
        // Its last words before it starts listening: its listeners are registered by then.
        // Waiting on the process notices at once when it quits instead.
        QElapsedTimer timer;
        timer.start();
        while (!readFile(m_log).contains("ORCA: Starting registry")) {
            if (timer.elapsed() > 60000 || m_process.waitForFinished(100)) {
                // The end of the log tells where it stopped.
                *error = QStringLiteral("orca never said it was up (%1 ms):\n...%2")
                             .arg(timer.elapsed())
                             .arg(QString::fromLocal8Bit(readFile(m_log).right(1500)));
                stop();
                return false;
            }
        }
        return true;
    }

    // The command lines of this user's Orcas running outside this test, as Orca looks for them.
    QStringList otherOrcas() const
    {
        QStringList others;
        const QString mine = QString::number(orcaPid());
        for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString proc = QStringLiteral("/proc/") + pid;
            if (pid == mine || QFileInfo(proc).ownerId() != ::getuid()
                || readFile(proc + QStringLiteral("/comm")).trimmed() != "orca")
                continue;
            others << QString::fromLocal8Bit(readFile(proc + QStringLiteral("/cmdline")).replace('\0', ' ').trimmed());
        }
        return others;
    }

    // Orca itself, the child of script(1); 0 if none.
    pid_t orcaPid() const
    {
        if (m_process.state() == QProcess::NotRunning)
            return 0;
        const QByteArray children = readFile(QStringLiteral("/proc/%1/task/%1/children").arg(m_process.processId()));
        return pid_t(children.trimmed().split(' ').first().toInt());
    }

    QProcess m_process;
    int m_starts = 0;
    QString m_log;
    qint64 m_read = 0;
    QStringList m_spoken;
    qsizetype m_heard = 0;
};

// Keys go to the window holding the X input focus. With no window manager to give it,
// the test gives it, as a window manager would on a click or a new window.
void focusWindow(qulonglong window)
{
    QString error;
    if (!run(QStringLiteral("xdotool"), {"windowfocus", "--sync", QString::number(window)}, nullptr, &error))
        qWarning("%s", qPrintable(error));
}

// What the game says, in the language it is run in. The captions are the same in both.
struct Words
{
    QStringList env;
    QRegularExpression card; // a card's name: "Card 8, row 2, column 2", and its sound's once found
    QString faceDown, found;
    QString timeKey;             // the window's description: what F2 does
    QString longest;             // the longest duration's option
    QString started;             // a 120-second game
    QString picked;              // %1: the card
    QString pair;                // %1: the sound's name, %2: the pairs found, of 12
    QStringList classic;         // the names of the Classic set's sounds, 1 to 12
    QString timeAnswered;        // in every answer to F2
    QRegularExpression timeLeft; // the answer to F2: the seconds and the pairs
    QString won;                 // %1: the seconds, %2: the place
};

const Words &english()
{
    static const Words words{
        {"LANG=C.UTF-8"},
        QRegularExpression(QStringLiteral("^Card (\\d+), row \\d, column \\d(, [a-z ]+)?$")),
        QStringLiteral("face down"),
        QStringLiteral("found"),
        QStringLiteral("Press F2 at any time for the seconds left and the pairs found."),
        QStringLiteral("120 Seconds"),
        QStringLiteral("Game started: 120 seconds."),
        QStringLiteral("Card %1 picked."),
        QStringLiteral("Pair found: %1, %2 of 12."),
        {"bell", "bird", "plucked string", "drums", "singing voice", "flute trill", "jaw harp", "marimba", "laser",
         "wood block", "organ", "fanfare"},
        QStringLiteral(" seconds left, "),
        QRegularExpression(QStringLiteral("(\\d+) seconds left, (\\d+) of 12 pairs found")),
        QStringLiteral("You won in %1 seconds, place %2 in the records."),
    };
    return words;
}

const Words &spanish()
{
    static const Words words{
        {"LANG=es_ES.UTF-8", "LANGUAGE=es"},
        QRegularExpression(QStringLiteral("^Carta (\\d+), fila \\d, columna \\d(, [a-zá-ú ]+)?$")),
        QStringLiteral("boca abajo"),
        QStringLiteral("encontrada"),
        QStringLiteral("Pulsa F2 en cualquier momento para saber los segundos que quedan y las parejas encontradas."),
        QStringLiteral("120 segundos"),
        QStringLiteral("Empieza la partida: 120 segundos."),
        QStringLiteral("Carta %1 elegida."),
        QStringLiteral("Pareja encontrada: %1, %2 de 12."),
        {"campana", "pájaro", "cuerda pulsada", "tambores", "voz que canta", "trino de flauta", "birimbao", "marimba",
         "láser", "caja china", "órgano", "fanfarria"},
        QStringLiteral("Quedan "),
        QRegularExpression(QStringLiteral("Quedan (\\d+) segundos, (\\d+) de 12 parejas encontradas")),
        QStringLiteral("Has ganado en %1 segundos, puesto %2 en los récords."),
    };
    return words;
}

// The card a focused object is, from its name; 0 if none.
int cardNumber(const Words &words, const QString &name)
{
    const auto m = words.card.match(name);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// What the screen reader surely says of a focused object: a card's place, without the
// sound a found card adds, which the probe may not have heard of yet.
QString placeOf(const QString &name)
{
    static const QRegularExpression place(QStringLiteral("^\\S+ \\d+, \\S+ \\d+, \\S+ \\d+"));
    const auto m = place.match(name);
    return m.hasMatch() ? m.captured() : name;
}

// Presses `key` until the focus is on `name`, waiting after each press for the bus to
// tell where it went and for the screen reader to say it.
bool tabTo(FocusProbe &probe, ScreenReader &reader, const QString &name, const QString &key = QStringLiteral("Tab"))
{
    Focus at = probe.focus();
    QStringList visited{at.name};
    for (int presses = 0; presses < 40 && at.name != name; ++presses) {
        const QString before = at.name;
        X::keys({key});
        // Between the old focus letting go and the new one taking it, nothing is focused:
        // that moment is not a stop of its own.
        if (probe.waitFor([&](const Focus &f) { return !f.role.isEmpty() && f.name != before; }, 2000, &at)
            && !reader.waitToSay(placeOf(at.name))) {
            qWarning("'%s' was not said", qPrintable(at.name));
            return false;
        }
        visited << at.name;
    }
    if (at.name != name)
        qWarning("%s did not reach '%s': %s", qPrintable(key), qPrintable(name), qPrintable(visited.join(" | ")));
    return at.name == name;
}

// Whether `wanted` appear among `spoken` in this order, each in a line of its own
// (other lines may come between). Names the first one missing in `missing`.
bool saidInOrder(const QStringList &spoken, const QStringList &wanted, QString *missing)
{
    qsizetype at = 0;
    for (const QString &w : wanted) {
        while (at < spoken.size() && !spoken[at].contains(w))
            ++at;
        if (at == spoken.size()) {
            *missing = w;
            return false;
        }
        ++at;
    }
    return true;
}

// A game in a folder of its own; with `settings`, the text of its settings file, and the
// sounds the ear knows from `sounds`, a folder beside the game.
struct Run
{
    explicit Run(bool accessible, const QStringList &env = {}, const QByteArray &settings = {},
                 const QString &sounds = {})
        : game{{.program = folder.program(),
                .audioFile = audio,
                .env = env + (accessible ? QStringList{"QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"} : QStringList{})
                       + (settings.isEmpty() ? QStringList{} : QStringList{"XDG_CONFIG_HOME=" + config.path()})}}
        , ear{audio, soundsIn(sounds.isEmpty() ? folder.path() : folder.file(sounds))}
    {
        valid = folder.isValid() && config.isValid()
                && (settings.isEmpty()
                    || (QDir().mkpath(config.filePath(QStringLiteral("zelbo")))
                        && writeFile(config.filePath(QStringLiteral("zelbo/zelbo.conf")), settings)));
    }
    QTemporaryDir config;
    GameFolder folder;
    QString audio = folder.file(QStringLiteral("out.raw"));
    GameProcess game;
    Ear ear;
    bool valid = false;
};

// Each row in English and in Spanish.
void inBothLanguages()
{
    QTest::addColumn<bool>("inSpanish");
    QTest::newRow("English") << false;
    QTest::newRow("Spanish") << true;
}

} // namespace

class TestE2EScreenReader : public QObject
{
    Q_OBJECT

    // Kept after the run, with the screens, for a look at what was said and shown.
    const QString m_keep = QStringLiteral(ZELBO_BUILD_DIR "/screenreader");
    ScreenReader m_reader;

    bool startReader()
    {
        if (m_reader.isRunning())
            return true;
        QString error;
        if (!m_reader.start(m_keep, &error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        return true;
    }

    // Before Play, with a card picked in the game's fifth second, and after End: the same
    // keys each time.
    std::array<QImage, 3> threeScreens(bool withReader)
    {
        std::array<QImage, 3> shots;
        Run r(withReader);
        if (!r.folder.isValid() || !r.game.start()) {
            qWarning("%s", qPrintable(r.game.lastError()));
            return shots;
        }
        focusWindow(r.game.window());
        shots[0] = r.game.shot();
        X::keys({"space"}); // Play, which hands the focus to card 1
        if (!r.game.waitFor([](const QImage &c) { return barEnd(c) == 3 * 90; }, 3000))
            return shots;
        X::keys({"space"});
        if (r.ear.next() < 0)
            return shots;
        if (!r.game.waitFor([](const QImage &c) { return barEnd(c) == 3 * 85; }, 10000, &shots[1]))
            shots[1] = {};
        X::keys({"shift+Tab", "shift+Tab", "space"}); // back past the locked name box to End
        if (!r.game.waitFor([](const QImage &c) { return bannerShown(c) == Banner::TimeUp; }, 3000, &shots[2]))
            shots[2] = {};
        return shots;
    }

private slots:
    void initTestCase()
    {
        NEEDS_PARTS(Part::Display, Part::AccessibilityBus, Part::FocusProbe, Part::ScreenReader);
        QDir(m_keep).removeRecursively();
        QVERIFY(QDir().mkpath(m_keep));
    }

    void theScreenIsTheSameWithTheScreenReader()
    {
        const std::array<QImage, 3> without = threeScreens(false);
        QVERIFY(startReader());
        const std::array<QImage, 3> with = threeScreens(true);
        const QDir keep(m_keep);
        constexpr std::array<const char *, 3> moments = {"before-play", "mid-game", "end"};
        for (std::size_t i = 0; i < 3; ++i) {
            QVERIFY2(!without[i].isNull() && !with[i].isNull(), moments[i]);
            without[i].save(keep.filePath(QStringLiteral("%1-without.png").arg(moments[i])));
            with[i].save(keep.filePath(QStringLiteral("%1-with.png").arg(moments[i])));
            QVERIFY2(with[i] == without[i], moments[i]);
        }
        qInfo("screens kept in %s", qPrintable(keep.path()));
    }

    void aBlindPlayerWinsByEar_data() { inBothLanguages(); }

    void aBlindPlayerWinsByEar()
    {
        QFETCH(bool, inSpanish);
        const Words &words = inSpanish ? spanish() : english();
        QVERIFY(startReader());
        const qsizetype before = m_reader.spoken().size(); // what it said of other games
        FocusProbe probe;
        Run r(true, words.env);
        QVERIFY(r.folder.isValid());
        QVERIFY2(r.game.start(), qPrintable(r.game.lastError()));
        focusWindow(r.game.window());
        QString error;
        QVERIFY2(probe.start(&error), qPrintable(error));

        Focus f;
        QVERIFY2(probe.waitForName(QStringLiteral("Play / Jugar"), 10000, &f), qPrintable(f.name));
        QVERIFY(tabTo(probe, m_reader, words.longest));
        X::keys({"space"});
        QVERIFY(tabTo(probe, m_reader, QStringLiteral("Play / Jugar"), QStringLiteral("shift+Tab")));
        X::keys({"space"});
        QVERIFY2(m_reader.waitToSay(words.started), "no word of the start");
        QVERIFY2(probe.waitFor([&](const Focus &g) { return cardNumber(words, g.name) == 1; }, 5000, &f),
                 qPrintable(f.name));

        // Picks by arrows and Space or Enter; the focus is checked on the bus before each.
        QList<int> picks;
        QString fault;
        bool enter = false;
        PerfectEar ear(r.ear, [&](int card) {
            Focus at;
            if (!probe.waitFor([&](const Focus &g) { return cardNumber(words, g.name) > 0; }, 10000, &at)) {
                fault = QStringLiteral("the focus is not on a card: '%1'").arg(at.name);
                return;
            }
            const QStringList arrows = arrowsBetween(cardNumber(words, at.name), card);
            if (!arrows.isEmpty())
                X::keys(arrows);
            if (!probe.waitFor([&](const Focus &g) { return cardNumber(words, g.name) == card; }, 10000, &at)) {
                fault = QStringLiteral("arrows led to '%1', not card %2").arg(at.name).arg(card);
                return;
            }
            // The card reached is said last, after the ones passed on the way.
            if (!arrows.isEmpty() && !m_reader.waitToSay(placeOf(at.name))) {
                fault = QStringLiteral("'%1' was not said").arg(at.name);
                return;
            }
            X::keys({(enter = !enter) ? "Return" : "space"});
            picks << card;
            // A blind player waits to hear the pick confirmed, which comes after its sound.
            if (!m_reader.waitToSay(words.picked.arg(card)))
                fault = QStringLiteral("card %1: no word of the pick").arg(card);
        });
        // After each second pick the card under the focus tells its state.
        int pairs = 0;
        QStringList pairNames; // as the pairs were found
        std::array<bool, 24> foundBefore{};
        auto askTheTime = [&] {
            X::keys({"F2"});
            if (!m_reader.waitToSay(words.timeAnswered))
                fault = QStringLiteral("no answer to the time key at %1 pairs").arg(pairs);
        };
        ear.setCheck([&](const std::array<bool, 24> &found) {
            const int now = int(std::count(found.begin(), found.end(), true)) / 2;
            const bool pair = now > pairs;
            pairs = now;
            for (std::size_t n = 0; n < found.size(); ++n)
                if (found[n] && !foundBefore[n]) {
                    pairNames << words.classic.value(ear.heard()[n] - 1);
                    break;
                }
            foundBefore = found;
            Focus at;
            const QString want = pair ? words.found : words.faceDown;
            if (!probe.waitFor([&](const Focus &g) { return g.description == want; }, 10000, &at)) {
                fault = QStringLiteral("%1 says '%2', not '%3'").arg(at.name, at.description, want);
                return false;
            }
            if (pair && (pairs == 1 || pairs == 6))
                askTheTime();
            return fault.isEmpty();
        });
        ear.setBeforeLastPick(askTheTime);
        const bool won = ear.playToWin();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY2(won, qPrintable(ear.lastError()));

        // The records window: opened from its button, walked line by line with Tab.
        QStringList lines;
        // Written once the last sound has ended.
        QTRY_VERIFY2_WITH_TIMEOUT(recordLines(readFile(r.folder.records()), &lines, &error), qPrintable(error), 5000);
        QVERIFY(tabTo(probe, m_reader, QStringLiteral("Records")));
        X::keys({"space"});
        QList<qulonglong> windows;
        QTRY_VERIFY_WITH_TIMEOUT(!(windows = X::windows(QStringLiteral("^RECORDS$"), r.game.pid())).isEmpty(), 5000);
        focusWindow(windows.first());
        QStringList items;
        for (int i = 0; i < 10; ++i) {
            items << QStringLiteral("%1: %2").arg(i + 1).arg(lines[i].trimmed());
            QVERIFY2(probe.waitForName(items.last(), 5000, &f), qPrintable(f.name));
            // Heard before the next Tab, as a listener would wait for it.
            QVERIFY2(m_reader.waitToSay(items.last()), qPrintable(items.last()));
            X::keys({"Tab"});
        }
        QVERIFY2(probe.waitForName(QStringLiteral("Borrar Records"), 5000, &f), qPrintable(f.name));
        QVERIFY(m_reader.waitToSay(QStringLiteral("Borrar Records")));
        r.game.stop();
        m_reader.stop();
        qInfo("what the screen reader said is in %s", qPrintable(m_reader.log()));

        // What a blind player heard.
        const QStringList spoken = m_reader.spoken().mid(before);
        QVERIFY(!spoken.isEmpty());
        QString missing;
        // The window, as it gets the focus, tells of the time key.
        QVERIFY2(saidInOrder(spoken, {words.timeKey, words.started}, &missing), qPrintable(missing));
        QStringList said;
        for (int card : picks)
            said << words.picked.arg(card);
        QVERIFY2(saidInOrder(spoken, said, &missing), qPrintable(missing));
        said.clear();
        // The last pair, found by the last pick with no check after it, is the sound left over.
        QStringList left = words.classic;
        for (const QString &name : pairNames)
            QVERIFY2(left.removeOne(name), qPrintable(name));
        QCOMPARE(left.size(), 1);
        pairNames << left;
        for (int n = 1; n <= 12; ++n)
            said << words.pair.arg(pairNames[n - 1]).arg(n);
        QVERIFY2(saidInOrder(spoken, said, &missing), qPrintable(missing));

        // The time key, three times: fewer seconds each time, and the pairs so far.
        QList<int> seconds, pairsTold;
        for (const QString &line : spoken)
            if (const auto m = words.timeLeft.match(line); m.hasMatch())
                seconds << m.captured(1).toInt(), pairsTold << m.captured(2).toInt();
        QCOMPARE(pairsTold, (QList<int>{1, 6, 11}));
        QVERIFY2(seconds[0] > seconds[1] && seconds[1] > seconds[2] && seconds[0] <= 120,
                 qPrintable(QStringLiteral("%1, %2, %3").arg(seconds[0]).arg(seconds[1]).arg(seconds[2])));

        // The win, with the time and the place the records file has.
        static const QRegularExpression mine(QStringLiteral("^ ?(\\d+) Segundos - Anonimo$"));
        const QStringList ours = lines.filter(mine);
        QCOMPARE(ours.size(), 1);
        const QString won120 = words.won.arg(mine.match(ours.first()).captured(1)).arg(lines.indexOf(ours.first()) + 1);
        QVERIFY2(saidInOrder(spoken, {won120}, &missing), qPrintable(missing));
        // Each record line as one item, in order, then the button.
        QVERIFY2(saidInOrder(spoken, items + QStringList{QStringLiteral("Borrar Records")}, &missing),
                 qPrintable(missing));
        qInfo("%lld picks; %d utterances; last time key: %d s left", qlonglong(picks.size()), int(spoken.size()),
              seconds.last());
    }

    // The whole tree, read as the pairs are found, with the Instruments set, whose names are
    // words a screen reader would say: no card not yet found names its sound or its number,
    // and no other object names a sound whose pair is still to find. A found card names its
    // own. Half the board: each instrument sounds for over a second.
    void noFaceDownCardGivesItsSoundAway()
    {
        const Words &words = english();
        const QStringList instruments{"piano",     "violin", "trumpet",  "flute", "guitar", "drum kit",
                                      "xylophone", "organ",  "clarinet", "harp",  "cello",  "accordion"};
        static const QRegularExpression faceDownName(QStringLiteral("^Card (\\d+), row \\d, column \\d$"));
        const Board board = *Boards::find(6);
        Run r(true, words.env,
              QStringLiteral("[General]\nseconds=120\npairs=%1\nsounds=instruments\n").arg(board.pairs).toUtf8(),
              QString::fromLatin1(InstrumentsFolder));
        QVERIFY(r.valid);
        GameProcess &game = r.game;
        Ear &ear = r.ear;
        QVERIFY2(game.start(), qPrintable(game.lastError()));
        FocusProbe probe;
        QString error;
        QVERIFY2(probe.start(&error), qPrintable(error));
        game.clickAt(Layout::Play);
        QVERIFY(game.waitFor([](const QImage &c) { return barEnd(c) == 3 * 120; }, 3000));

        PerfectEar player(
            ear, [&](int card) { game.clickCard(card, board); }, board);
        int reads = 0, pairs = 0;
        QString fault;
        player.setCheck([&](const std::array<bool, 24> &found) {
            const int now = int(std::count(found.begin(), found.end(), true)) / 2;
            const bool read = reads == 0 || (now > pairs && (now == 1 || now == 3 || now == 5));
            pairs = now;
            if (!read)
                return true;
            if (!showsFound(game, found, 0, board)) {
                fault = QStringLiteral("the screen does not show the pairs found");
                return false;
            }
            ++reads;
            QStringList toFind = instruments; // the sounds of the pairs still to find
            for (std::size_t n = 0; n < found.size(); ++n)
                if (found[n])
                    toFind.removeAll(instruments.value(player.heard()[n] - 1));
            int cards = 0;
            const QList<Accessible> tree = probe.tree();
            for (const Accessible &object : tree) {
                for (const QString &text : {object.name, object.description, object.attributes})
                    for (const QString &name : toFind)
                        if (text.contains(name))
                            fault += QStringLiteral("'%1' tells of the %2; ").arg(text, name);
                const int card = cardNumber(words, object.name);
                if (card == 0)
                    continue;
                cards += card <= board.cards(); // the larger boards' cards stay in the tree, hidden
                const auto n = std::size_t(card - 1);
                if (found[n]) {
                    if (!object.name.endsWith(QStringLiteral(", ") + instruments.value(player.heard()[n] - 1))
                        || object.description != words.found)
                        fault += QStringLiteral("found card '%1' (%2); ").arg(object.name, object.description);
                } else if (!faceDownName.match(object.name).hasMatch() || object.description != words.faceDown) {
                    fault += QStringLiteral("card not found '%1' (%2); ").arg(object.name, object.description);
                }
            }
            if (cards != board.cards())
                fault +=
                    QStringLiteral("%1 of the board's cards in a tree of %2 objects; ").arg(cards).arg(tree.size());
            qInfo("tree read at %d pairs: %lld objects", now, qlonglong(tree.size()));
            return fault.isEmpty();
        });
        const bool won = player.playToWin();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY2(won, qPrintable(player.lastError()));
        QVERIFY2(reads >= 3, qPrintable(QString::number(reads))); // the first check, and at 1, 3 and 5 pairs
        QVERIFY(game.waitFor([&](const QImage &c) { return bannerShown(c, board) == Banner::Win; }, 5000));
    }

    // A game of two players taking turns, heard through the screen reader: whose turn it is
    // at each change, who found each pair and the score, and the winner, in both languages.
    void aGameOfTurnsIsHeard_data() { inBothLanguages(); }

    void aGameOfTurnsIsHeard()
    {
        QFETCH(bool, inSpanish);
        const Words &words = inSpanish ? spanish() : english();
        // What the game says of turns, in the language it runs in.
        const auto say = [inSpanish](const char *english, const char *spanish) {
            return QString::fromUtf8(inSpanish ? spanish : english);
        };
        const QString started = say("Game started, in turns: Ana, Luis.", "Empieza la partida, por turnos: Ana, Luis.");
        const QString turn = say("%1's turn.", "Turno de %1.");
        const QString pairFound = say("%1 found a pair: %2.", "%1 encontró una pareja: %2.");
        const QString score = say("Score: Ana %1, Luis %2.", "Puntos: Ana %1, Luis %2.");
        const QString wins = say("%1 wins!", "Gana %1.");
        const QStringList seats{"Ana", "Luis"};
        const Board board = *Boards::find(3);

        QVERIFY(startReader());
        const qsizetype before = m_reader.spoken().size();
        Run r(true, words.env, "[General]\nname=Ana\npairs=3\nplayers=Ana, Luis\ncomputer=off\n");
        QVERIFY(r.valid);
        GameProcess &game = r.game;
        Ear &ear = r.ear;
        QVERIFY2(game.start(), qPrintable(game.lastError()));
        focusWindow(game.window());
        game.clickAt(Layout::Play);
        QVERIFY2(m_reader.waitToSay(started), "no word of the start");

        // The turns as the rules give them: a pair keeps the turn, a miss passes it.
        QStringList expected{started, turn.arg(seats[0])};
        std::array<int, 2> pairs{};
        int seat = 0;
        int found = 0;
        std::array<bool, 24> foundBefore{};
        // Each pick heard said before the next, as a listener waits for it: Orca drops what it
        // would say of a window that floods it.
        QString fault;
        PerfectEar player(
            ear,
            [&](int card) {
                game.clickCard(card, board);
                if (!m_reader.waitToSay(words.picked.arg(card)) && fault.isEmpty())
                    fault = QStringLiteral("card %1: no word of the pick").arg(card);
            },
            board);
        player.setCheck([&](const std::array<bool, 24> &nowFound) {
            const int now = int(std::count(nowFound.begin(), nowFound.end(), true)) / 2;
            if (now > found) {
                for (std::size_t n = 0; n < nowFound.size(); ++n)
                    if (nowFound[n] && !foundBefore[n]) {
                        expected << pairFound.arg(seats[seat], words.classic.value(player.heard()[n] - 1));
                        break;
                    }
                ++pairs[std::size_t(seat)];
                expected << score.arg(pairs[0]).arg(pairs[1]);
            } else {
                seat = 1 - seat;
                expected << turn.arg(seats[seat]);
            }
            found = now;
            foundBefore = nowFound;
            return true;
        });
        QVERIFY2(player.playToWin(), qPrintable(player.lastError()));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // The last pair, with no check after it: the pair of the two cards left.
        for (int n = 1; n <= board.cards(); ++n)
            if (!foundBefore[std::size_t(n - 1)]) {
                expected << pairFound.arg(seats[seat], words.classic.value(player.heard()[std::size_t(n - 1)] - 1));
                break;
            }
        ++pairs[std::size_t(seat)];
        expected << wins.arg(seats[pairs[0] > pairs[1] ? 0 : 1]) << score.arg(pairs[0]).arg(pairs[1]);
        // Said with the last pick, which has been heard already.
        QTRY_VERIFY2_WITH_TIMEOUT(m_reader.spoken().mid(before).join(u'\n').contains(expected.last()),
                                  qPrintable(expected.last()), 10000);
        game.stop();

        // Each in order, wherever one utterance holds several.
        const QString heard = m_reader.spoken().mid(before).join(u'\n');
        qsizetype at = 0;
        for (const QString &line : std::as_const(expected)) {
            const qsizetype next = heard.indexOf(line, at);
            QVERIFY2(next >= 0, qPrintable(QStringLiteral("'%1' not said after: %2\nheard: %3\nexpected: %4")
                                               .arg(line, heard.mid(at), heard, expected.join(u'|'))));
            at = next + line.size();
        }
        qInfo("what the screen reader said of the game:\n%s", qPrintable(heard));
    }

    // A row that failed halfway leaves no screen reader, behind on its events, to the next.
    void cleanup() { m_reader.stop(); }
};

QTEST_MAIN(TestE2EScreenReader)
#include "tst_e2e_screenreader.moc"
