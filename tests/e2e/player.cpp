// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "player.h"

#include "core/game.h"
#include "core/soundfiles.h"
#include "display.h"
#include "files.h"
#include "measure/run.h"
#include "screen.h"
#include "wait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QProcessEnvironment>
#include <QThread>

#include <unistd.h>

namespace e2e {

// --- GameFolder --------------------------------------------------------------------------

GameFolder::GameFolder(Sounds sounds)
{
    // Each early return leaves m_valid false, so a folder that was only partly filled never passes
    // isValid().
    if (!m_dir.isValid())
        return;
    // Another user may be asked to run this copy.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    if (!QFile::copy(QStringLiteral(ZELBO_EXE), program()))
        return;
    QFile::setPermissions(program(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                         | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    if (sounds == Sounds::Built) {
        // The Classic set, and the others in their folders.
        const QStringList sets{QString(), QString::fromLatin1(NotesFolder), QString::fromLatin1(InstrumentsFolder)};
        for (const QString &set : sets) {
            if (!set.isEmpty() && !QDir(path()).mkdir(set))
                return;
            // The numbers are padded to two digits: n = 3 gives "03.dat" in the top folder for the
            // set with the empty name, and "<set>/03.dat" for the others, whose folder must exist
            // before the copy.
            for (int n = 1; n <= 12; ++n) {
                const QString name = (set.isEmpty() ? QString() : set + u'/')
                                     + QStringLiteral("%1.dat").arg(n, 2, 10, QLatin1Char('0'));
                if (!QFile::copy(QStringLiteral(ZELBO_SOUND_DIR "/") + name, file(name)))
                    return;
            }
        }
    } else if (!writeShortSounds(path())) {
        return;
    }
    m_valid = true;
}

// --- GameProcess -------------------------------------------------------------------------

namespace {

// What a game that shows no window is doing: its threads' stacks where gdb is at hand,
// else what the kernel says they wait in, and any windows it made that are not shown.
QString whyNoWindow(qint64 pid)
{
    QString report;
    const QString id = QString::number(pid);
    QByteArray out;
    // With --all a window must match both the process id and the name, and the pattern "." matches
    // any title that is not empty.
    run(QStringLiteral("xdotool"), {"search", "--all", "--pid", id, "--name", "."}, &out); // fails when none
    // Splitting empty output still yields one empty element, which the isEmpty() test below skips.
    for (const QByteArray &line : out.trimmed().split('\n')) {
        const QString window = QString::fromLatin1(line.trimmed());
        if (QByteArray name; !window.isEmpty() && run(QStringLiteral("xdotool"), {"getwindowname", window}, &name))
            report += QStringLiteral("window %1, unshown or unmatched: \"%2\"\n")
                          .arg(window, QString::fromLocal8Bit(name.trimmed()));
    }
    // If gdb is absent or its run fails, for instance because it may not attach, the report falls
    // through to what /proc tells of each thread.
    if (!QStandardPaths::findExecutable(QStringLiteral("gdb")).isEmpty()
        && run(QStringLiteral("gdb"), {"-batch", "-nx", "-p", id, "-ex", "thread apply all bt 25"}, &out, nullptr,
               60000))
        return report + QString::fromLocal8Bit(out);
    for (const QFileInfo &task :
         QDir(QStringLiteral("/proc/%1/task").arg(id)).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const auto read = [&](const char *name) {
            return QString::fromLocal8Bit(readFile(task.filePath() + u'/' + QLatin1String(name)).trimmed());
        };
        report += QStringLiteral("thread %1 %2: waits in %3, syscall %4\n")
                      .arg(task.fileName(), read("comm"), read("wchan"), read("syscall"));
    }
    return report;
}

} // namespace

GameProcess::GameProcess(Options options)
    : m_options(std::move(options))
{
    // The toolkit writes its complaints to standard error. Merged, they reach output(), where
    // start() looks for the refused connection.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

GameProcess::~GameProcess()
{
    // This runs before the members are destroyed, so the game is stopped before m_config removes
    // its settings folder.
    stop();
}

void GameProcess::stop()
{
    measure::end(m_process);
}

bool GameProcess::isRunning() const
{
    // QProcess learns of an exit only from an event loop or a wait call, so state() alone could go
    // on saying Running after the game has died. The wait is not const, hence the cast.
    auto &process = const_cast<QProcess &>(m_process);
    if (process.state() == QProcess::Running)
        process.waitForFinished(0); // takes in an exit not yet noticed
    return process.state() == QProcess::Running;
}

QString GameProcess::output() const
{
    if (m_process.state() == QProcess::Running)
        const_cast<QProcess &>(m_process).waitForReadyRead(0);
    // readAll() drains the process's buffer, so each call appends to m_output and returns
    // everything since the launch, not just the news.
    m_output += const_cast<QProcess &>(m_process).readAll();
    return QString::fromLocal8Bit(m_output);
}

QPoint GameProcess::toScreen(QPoint client) const
{
    // Client points are in unscaled layout units, while the origin is in screen pixels and is not
    // scaled. With the origin at (100, 50) and a scale of 1.5, client (20, 300) becomes (130,
    // 500). The origin is known only once start() has found the window.
    return m_origin + QPoint(int(std::lround(client.x() * scale())), int(std::lround(client.y() * scale())));
}

void GameProcess::click(QPoint client, int button)
{
    X::click(toScreen(client), button);
}

void GameProcess::pointAtWindow()
{
    X::move(toScreen({20, 300}));
}

QImage GameProcess::shot() const
{
    // The whole screen is grabbed and then cropped, so anything lying over the game appears in the
    // shot too. The image is in screen pixels: at a scale of 2 it is twice as wide and high as
    // Layout::Client.
    const QImage screen = X::grab();
    if (screen.isNull())
        return {};
    return screen.copy(QRect(m_origin, Layout::Client * scale()));
}

bool GameProcess::waitFor(const std::function<bool(const QImage &)> &ok, int timeoutMs, QImage *last) const
{
    // A failed grab counts as "not yet" and never reaches `ok`, but it is still stored in `last`,
    // so callers must be ready for a null image there.
    return pollUntil(
        [&] {
            const QImage image = shot();
            if (last)
                *last = image;
            return !image.isNull() && ok(image);
        },
        timeoutMs, 20);
}

bool GameProcess::start(int timeoutMs)
{
    // Sets up the environment, launches the program until a window appears, then waits for the
    // first paint. An object serves for one successful start: m_window is not cleared afterwards,
    // and the launch loop runs only while it is zero. On failure the reason is in m_error, and the
    // process may still be running until stop().
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The test itself may run offscreen; the game must use the display.
    for (const char *name : {"QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE"})
        env.remove(QLatin1String(name));
    if (m_options.scale != 1)
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(m_options.scale));
    if (!m_options.audioFile.isEmpty()) {
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("disk"));
        env.insert(QStringLiteral("SDL_DISKAUDIOFILE"), m_options.audioFile);
    }
    QString program = m_options.program;
    QStringList args;
    // Being static, the folder is shared by all games this test program starts and lasts until it
    // exits. A temporary folder is open to its owner alone, so it is handed to the other user
    // before use.
    static QTemporaryDir userHome; // for a game run as another user: its home and runtime folder
    // Only root can change user, so without root the option has no effect and the game runs as the
    // current user.
    if (m_options.asOtherUser && geteuid() == 0) {
        if (!userHome.isValid() || chown(QFile::encodeName(userHome.path()).constData(), Nobody, Nobody) != 0) {
            m_error = QStringLiteral("no home for the other user");
            return false;
        }
        env.insert(QStringLiteral("HOME"), userHome.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), userHome.path());
        env.insert(QStringLiteral("XAUTHORITY"), X::shareableAuthority(userHome.path()));
        // setpriv replaces itself with the game, so the process id stays the same and the window
        // search by pid() still works. The ids written here must stay equal to Nobody, which owns
        // the home folder.
        args = {"--reuid=65534", "--regid=65534", "--clear-groups", "--", program};
        program = QStringLiteral("setpriv");
    }
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
    // The words checked are English unless a test asks for another language.
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // With no session bus, Qt's accessibility bridge has libdbus fork a child to start one
    // (dbus-launch). Under the address sanitizer that child can hang before it runs, and
    // the game's first widget waits on it for good. A desktop has a bus; a test that needs
    // one passes its own below.
    if (!env.contains(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")))
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    // These come last so that a test can override anything set above. The split is at the first
    // equals sign, so "A=b=c" sets A to "b=c".
    for (const QString &pair : m_options.env) {
        const qsizetype eq = pair.indexOf(u'=');
        env.insert(pair.left(eq), pair.mid(eq + 1));
    }
    m_process.setProcessEnvironment(env);
    // For a game run as another user, this happens before setpriv drops root, so the setup still
    // has root's rights.
    if (m_options.childSetup)
        m_process.setChildProcessModifier(m_options.childSetup);
    // One clock covers all the attempts, so a restart does not extend the time allowed.
    QElapsedTimer timer;
    timer.start();
    // An X server started without -noreset (CTest passes it; a run by hand may not) resets
    // when its last client leaves and turns away whoever connects meanwhile; the toolkit
    // then gives up at once.
    for (int attempt = 1; !m_window; ++attempt) {
        m_process.start(program, args);
        if (!m_process.waitForStarted(10000)) {
            m_error = QStringLiteral("%1 did not start: %2").arg(program, m_process.errorString());
            return false;
        }
        // Watches for the window and for an early exit together. The 100 ms wait below is the
        // pause between searches, and it ends at once if the game does.
        while (!m_window && isRunning()) {
            if (timer.elapsed() > timeoutMs) {
                // In full: a test's failure message is cut short.
                qWarning("the game shows no window; what it is doing:\n%s", qPrintable(whyNoWindow(pid())));
                m_error = QStringLiteral("no window in %1 ms:\n%2").arg(timeoutMs).arg(output());
                return false;
            }
            const QList<qulonglong> found = X::windows(QStringLiteral("^Zelbo !!$"), pid());
            if (!found.isEmpty())
                m_window = found.first();
            else
                m_process.waitForFinished(100);
        }
        if (m_window)
            break;
        // No window and no longer running: the game has ended by itself. Only a refused connection
        // is worth another try, and only after the first and second attempts; the third is
        // reported as a failure.
        const QString said = output();
        if (attempt < 3 && said.contains(QLatin1String("could not connect to display"))) {
            qInfo("the display refused the game's connection; starting it again");
            // Otherwise the old refusal would still be in the text when the next attempt's output
            // is searched.
            m_output.clear();
            continue;
        }
        m_error = QStringLiteral("the game ended before its window showed:\n%1").arg(said);
        return false;
    }
    // Read once only: every later click and shot relies on the window staying where it is.
    m_origin = X::geometry(m_window).topLeft();
    const QPoint background(int(10 * scale()), int(300 * scale()));
    // A window can exist before anything is drawn in it, so one pixel of plain background is
    // watched for the window colour, with alpha masked off. The wait gets what is left of the
    // time, but at least a second: of 30000 ms with 12000 used, 18000 remain; with 29500 used, it
    // is 1000.
    if (!waitFor(
            [&](const QImage &client) { return (client.pixel(background) & 0xffffff) == (Colours::Window & 0xffffff); },
            std::max<int>(1000, timeoutMs - int(timer.elapsed())))) {
        m_error = QStringLiteral("the window was never painted");
        return false;
    }
    return true;
}

namespace {

QString optionsTitle()
{
    return QStringLiteral("^Options / Opciones$");
}

// The screen inside `rect` once two grabs in a row agree; null if it never settles.
QImage settled(const QRect &rect)
{
    QImage last = X::grab().copy(rect);
    // Thirty rounds of 150 ms give the window at least 4.5 seconds to come to rest. Null grabs
    // never count as agreement.
    for (int i = 0; i < 30; ++i) {
        // Settled means alike across this time: a repaint still under way would differ.
        QThread::msleep(150);
        QImage now = X::grab().copy(rect);
        if (!now.isNull() && now == last)
            return now;
        last = now;
    }
    return {};
}

} // namespace

void typeName(GameProcess &game, const QString &name)
{
    // The click gives the box the focus, and End puts the cursor after the last character so that
    // the backspaces delete leftwards. Eight of them clear a name of up to eight characters; a
    // longer one would keep its beginning.
    game.clickAt(Layout::NameBox);
    X::keys({"End", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace",
             "BackSpace"});
    X::type(name);
}

bool openOptions(GameProcess &game, QImage *shown)
{
    game.clickAt(Layout::Options);
    QList<qulonglong> found;
    // The list found by the last poll is kept, since the window's position is read from it below.
    if (!pollUntil([&] { return !(found = X::windows(optionsTitle(), game.pid())).isEmpty(); }, 5000, 50))
        return false;
    const QRect at = X::geometry(found.first());
    // Keys go where the pointer rests: on the window's margin, where it lights up nothing.
    X::move(at.topLeft() + QPoint(2, 2));
    *shown = settled(at);
    return !shown->isNull();
}

bool closeOptions(const GameProcess &game)
{
    // The key goes to the window under the pointer, so this counts on the pointer still resting
    // where openOptions() left it.
    X::keys({"Return"});
    return pollUntil([&] { return X::windows(optionsTitle(), game.pid()).isEmpty(); }, 5000, 50);
}

bool startPlay(GameProcess &game, int option)
{
    game.clickAt(Layout::option(option));
    game.clickAt(Layout::Play);
    // `option` indexes the durations unchecked, so it must be 0 to 3. The width of a full bar
    // depends on the duration chosen, and the wait accepts that exact value only, so a bar that
    // has already shrunk does not pass.
    const int full = Layout::bar(Game::Durations[option]).width();
    return game.waitFor([&](const QImage &c) { return barEnd(c) == full; }, 5000);
}

bool showsFound(const GameProcess &game, const std::array<bool, 24> &found, int marked, const Board &board)
{
    QImage last;
    const bool ok = game.waitFor(
        [&](const QImage &client) {
            // Found wins over marked when a card is both. Cards count from 1, so the default
            // `marked` of 0 matches none.
            for (int n = 1; n <= board.cards(); ++n) {
                const Look want = found[std::size_t(n - 1)] ? Look::Locked : n == marked ? Look::Mark : Look::Back;
                if (cardLook(client, n, board) != want)
                    return false;
            }
            return true;
        },
        3000, &last);
    // `last` is the very shot that was judged last, so the message shows what failed and not a
    // later screen.
    if (!ok)
        qWarning("cards on screen: %s", qPrintable(looks(last, board)));
    return ok;
}

QStringList arrowsBetween(int from, int to, const Board &board)
{
    const int columns = board.columns, rows = board.rows;
    // Steps to the right and down, counted with wrapping. Adding the column or row count first
    // keeps the remainder from going negative: on 6 columns, from card 6 to card 1 is (0 - 5 + 6)
    // % 6 = 1 step right.
    const int dc = ((to - 1) % columns - (from - 1) % columns + columns) % columns;
    const int dr = ((to - 1) / columns - (from - 1) / columns + rows) % rows;
    QStringList keys;
    // The shorter way round is taken, and a tie goes right or down. On 6 columns and 4 rows, card
    // 1 to card 24 has dc = 5 and dr = 3, which becomes one Left and one Up.
    for (int i = 0; i < (2 * dc <= columns ? dc : columns - dc); ++i)
        keys << (2 * dc <= columns ? "Right" : "Left");
    for (int i = 0; i < (2 * dr <= rows ? dr : rows - dr); ++i)
        keys << (2 * dr <= rows ? "Down" : "Up");
    return keys;
}

// --- PerfectEar --------------------------------------------------------------------------

int PerfectEar::pickAndHear(int card, bool first)
{
    // The order matters: the pick starts the sound, the screen is looked at while it plays, and
    // only then does the ear wait for the sound to be complete.
    m_pick(card);
    ++m_picks;
    const qint64 seenAt = first && m_whilePlaying ? m_whilePlaying(card) : 0;
    const int key = m_ear.next(5000);
    if (key < 0) {
        m_error = QStringLiteral("pick %1 (card %2): %3").arg(m_picks).arg(card).arg(m_ear.lastError());
        return key;
    }
    // Both figures are byte positions in the recorded output. Seen at 50000 with the sound ending
    // at 80000 is in time; seen at 80000 or later is too late, and a negative value means the
    // screen never showed it. Without a callback seenAt is 0.
    if (seenAt < 0 || seenAt >= m_ear.position()) {
        m_error = QStringLiteral("pick %1 (card %2): not on screen while its sound played (seen at byte %3, "
                                 "the sound ended at %4)")
                      .arg(m_picks)
                      .arg(card)
                      .arg(seenAt)
                      .arg(m_ear.position());
        return Ear::UnknownSound;
    }
    m_log.push_back(key);
    // Written on every pick, also for a card heard before, so the entry is always the latest sound
    // the card made.
    m_heard[card - 1] = key;
    return key;
}

bool PerfectEar::playToWin(int maxPicks)
{
    // Gives the lowest card in play that has not been heard, or 0 if there is none. Since no card
    // is numbered 0, passing 0 as `except` leaves out nothing.
    auto unheard = [this](int except) {
        for (int n = 1; n <= m_board.cards(); ++n)
            if (n != except && !m_found[n - 1] && m_heard[n - 1] == -1)
                return n;
        return 0;
    };
    // Finds the partner in memory: another card still in play that gave the same key, or 0.
    auto heardWith = [this](int key, int except) {
        for (int n = 1; n <= m_board.cards(); ++n)
            if (n != except && !m_found[n - 1] && m_heard[n - 1] == key)
                return n;
        return 0;
    };
    // The array starts as zeros, which would read as "heard, key 0", so it must be filled before
    // the first search. A later call, say with a higher maxPicks after running out, keeps what was
    // learnt.
    if (m_picks == 0)
        m_heard.fill(-1);

    while (m_pairs < m_board.pairs) {
        // Looked at only between pairs, so an odd limit can be passed by one: with 5, the test
        // lets through 4 picks and the pair brings them to 6.
        if (m_picks >= maxPicks) {
            m_error = QStringLiteral("no win after %1 picks").arg(m_picks);
            return false;
        }
        int first = 0, second = 0;
        // A pair already heard, both cards still in play.
        for (int n = 1; n <= m_board.cards() && !first; ++n)
            if (!m_found[n - 1] && m_heard[n - 1] != -1 && heardWith(m_heard[n - 1], n))
                first = n;
        // A known pair arises when the second pick of a failed pair matches an earlier card. If
        // cards 1 and 2 gave keys 4 and 7, then cards 3 and 4 gave 5 and 4, the next turn takes
        // cards 1 and 4.
        if (first) {
            second = heardWith(m_heard[first - 1], first);
            if (pickAndHear(first, true) < 0)
                return false;
        } else {
            first = unheard(0);
            // With every card in play heard and no two alike, further picks could teach nothing
            // new, so the loop stops here instead of running to maxPicks.
            if (!first) {
                m_error = QStringLiteral("every card heard, yet no pair left: the sounds do not pair up");
                return false;
            }
            const int key = pickAndHear(first, true);
            if (key < 0)
                return false;
            // The partner can be looked for only now, since the choice depends on what the first
            // card has just played. Trying another unheard card otherwise always teaches
            // something.
            second = heardWith(key, first);
            if (!second)
                second = unheard(first);
            if (!second) {
                m_error = QStringLiteral("card %1 has no partner left").arg(first);
                return false;
            }
        }
        // m_found does not yet include this pair, so the callback gets the first card separately.
        if (m_afterFirst && !m_afterFirst(first, m_found)) {
            m_error = QStringLiteral("the screen disagrees after pick %1, card %2").arg(m_picks).arg(first);
            return false;
        }
        // With one pair left only two cards are in play, so the second pick is the one that ends
        // the game.
        if (m_pairs == m_board.pairs - 1 && m_beforeLast)
            m_beforeLast();
        if (pickAndHear(second) < 0)
            return false;
        // Judged by the sounds just heard, not by the memory that led to the choice, so a card
        // that changed its sound is not counted as found.
        if (m_heard[first - 1] == m_heard[second - 1]) {
            m_found[first - 1] = m_found[second - 1] = true;
            ++m_pairs;
        }
        // Left out after the final pair, when the game is over and the board need no longer show
        // the cards in play.
        if (m_pairs < m_board.pairs && m_check && !m_check(m_found)) {
            m_error = QStringLiteral("the screen disagrees after pick %1").arg(m_picks);
            return false;
        }
    }
    return true;
}

} // namespace e2e
