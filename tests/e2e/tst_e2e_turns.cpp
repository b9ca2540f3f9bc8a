// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// Whole games of turns on the real program: one against the computer, played by ear with the
// mouse, learning from the computer's picks and clicking while it plays; and two players at
// one keyboard. The test keeps the turns by the rules and counts each seat's pairs itself;
// the end is read from the accessibility tree, as a screen reader reads it.
// Run by a11y_session.sh, which gives it a D-Bus session and the accessibility bus.
#include "e2e.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <vector>

using namespace e2e;

namespace {

// Twelve cards on a 4 x 3 grid: turns enough to pass a few times, over in a minute.
constexpr Board Small = Boards::All[2];
static_assert(Small.pairs == 6);

// A game started from a settings file of its own, with its accessibility bridge on.
struct Run
{
    explicit Run(const QByteArray &settings)
        : configHome(config.path())
    {
        valid = config.isValid() && QDir(config.path()).mkpath(QStringLiteral("zelbo"))
                && writeFile(config.filePath(QStringLiteral("zelbo/zelbo.conf")), "[General]\n" + settings)
                && folder.isValid();
    }
    // With the settings a game before left in `home`, or none.
    explicit Run(const QTemporaryDir &home)
        : configHome(home.path())
    {
        valid = home.isValid() && folder.isValid();
    }
    bool valid = false;
    QTemporaryDir config;
    QString configHome;
    GameFolder folder;
    QString audio = folder.file(QStringLiteral("out.raw"));
    GameProcess game{{.program = folder.program(),
                      .audioFile = audio,
                      .env = {QStringLiteral("XDG_CONFIG_HOME=") + configHome,
                              QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1")}}};
    Ear ear{audio, soundsIn(folder.path())};
};

// What the test's player knows of the cards: every sound it has heard, whoever picked the
// card, and the pairs found.
struct Memory
{
    std::array<int, 24> heard{}; // 0: not heard yet; else the sound's key
    std::array<bool, 24> found{};

    bool inPlay(int card) const { return !found[std::size_t(card - 1)]; }
    int sound(int card) const { return heard[std::size_t(card - 1)]; }
    int pairsLeft() const { return int(std::count(found.begin(), found.begin() + Small.cards(), false)) / 2; }
    // A card in play other than `except` that sounded `key` (any not heard yet for key 0).
    int cardWith(int key, int except = 0) const
    {
        for (int n = 1; n <= Small.cards(); ++n)
            if (n != except && inPlay(n) && sound(n) == key)
                return n;
        return 0;
    }
    // A pair known in full first; else a card not heard yet.
    int firstPick() const
    {
        for (int n = 1; n <= Small.cards(); ++n)
            if (inPlay(n) && sound(n) && cardWith(sound(n), n))
                return n;
        return cardWith(0);
    }
    // The first's partner if heard; else a card not heard yet.
    int secondPick(int first) const
    {
        const int partner = cardWith(sound(first), first);
        return partner ? partner : cardWith(0, first);
    }
    // Takes in a pick's sound; true when it made a pair with `first`.
    bool hear(int card, int key, int first = 0)
    {
        heard[std::size_t(card - 1)] = key;
        if (!first || sound(first) != key)
            return false;
        found[std::size_t(first - 1)] = found[std::size_t(card - 1)] = true;
        return true;
    }
};

// The look each card should have: found ones greyed, `marked` ones marked, the rest face down.
bool cardsShow(const QImage &client, const Memory &memory, const std::vector<int> &marked)
{
    for (int n = 1; n <= Small.cards(); ++n) {
        const Look want = !memory.inPlay(n) ? Look::Locked : std::ranges::count(marked, n) ? Look::Mark : Look::Back;
        if (cardLook(client, n, Small) != want)
            return false;
    }
    return true;
}

// The game's client area, read quickly.
QImage quickShot(const GameProcess &game)
{
    return X::grabArea(QRect(game.origin(), Layout::Client));
}

// Polls the screen until `ok` holds for the client area; the last read is kept.
bool quicklyWaitFor(const GameProcess &game, const std::function<bool(const QImage &)> &ok, int timeoutMs, QImage *last)
{
    return pollUntil(
        [&] {
            *last = quickShot(game);
            return !last->isNull() && ok(*last);
        },
        timeoutMs, 5);
}

// The cards come to show what the player knows, and nothing else happens on them for
// `holdMs`: no pick of the test's taken, no mark, no card turned. Until they do, only the
// `lingering` cards may still show marked, as they did before the last pick was judged.
QString showsAndHolds(const GameProcess &game, const Memory &memory, const std::vector<int> &marked, int holdMs,
                      const std::vector<int> &lingering = {})
{
    QImage last;
    int stray = 0;
    const bool shown = quicklyWaitFor(
        game,
        [&](const QImage &c) {
            for (int n = 1; n <= Small.cards() && !stray; ++n)
                if (cardLook(c, n, Small) == Look::Mark && !std::ranges::count(marked, n)
                    && !std::ranges::count(lingering, n))
                    stray = n;
            return stray || cardsShow(c, memory, marked);
        },
        5000, &last);
    if (!shown || stray)
        return QStringLiteral("the cards show %1").arg(looks(last, Small));
    QElapsedTimer held;
    held.start();
    while (held.elapsed() < holdMs) {
        last = quickShot(game);
        if (!cardsShow(last, memory, marked))
            return QStringLiteral("the cards changed to %1").arg(looks(last, Small));
    }
    return {};
}

// The one card in play, other than `except`, that shows picked (marked, or greyed as half of
// a pair just found); 0 if none does within the time, -1 if several do.
int pickShown(const GameProcess &game, const Memory &memory, int except, int timeoutMs, QImage *last)
{
    int card = 0;
    quicklyWaitFor(
        game,
        [&](const QImage &c) {
            card = 0;
            for (int n = 1; n <= Small.cards(); ++n) {
                if (n == except || !memory.inPlay(n) || cardLook(c, n, Small) == Look::Back)
                    continue;
                card = card ? -1 : n;
            }
            return card != 0;
        },
        timeoutMs, last);
    return card;
}

QRegularExpression word(const QString &text)
{
    return QRegularExpression(QStringLiteral("(?<!\\w)%1(?!\\w)").arg(QRegularExpression::escape(text)));
}

// What is wrong with the end of a game as the accessibility tree tells it, or nothing: a label
// for each seat with its pairs, and the summary naming every seat with its pairs, the winner
// (or those who tie) before the others.
QString endFault(const QList<Accessible> &tree, const QStringList &seats, const std::vector<int> &pairs)
{
    const int most = *std::ranges::max_element(pairs);
    QString fault;
    bool summarised = false;
    for (int i = 0; i < seats.size(); ++i) {
        bool labelled = false;
        for (const Accessible &object : tree) {
            if (object.role != QLatin1String("label"))
                continue;
            const auto names = std::ranges::count_if(seats,
                                                     [&](const QString &s) { return object.name.contains(word(s)); });
            if (names == 1 && object.name.contains(word(seats[i])))
                labelled = labelled || object.name.contains(word(QString::number(pairs[std::size_t(i)])));
            if (i > 0 || names != seats.size())
                continue;
            // The summary.
            summarised = true;
            std::vector<qsizetype> at;
            for (const QString &s : seats)
                at.push_back(object.name.indexOf(word(s)));
            for (std::size_t s = 0; s < at.size(); ++s) {
                const bool leader = pairs[s] == most;
                for (std::size_t o = 0; o < at.size(); ++o)
                    if (leader && pairs[o] != most && at[o] < at[s])
                        fault += QStringLiteral("the summary names %1 before %2: \"%3\"; ")
                                     .arg(seats[qsizetype(o)], seats[qsizetype(s)], object.name);
                if (!object.name.contains(word(QString::number(pairs[s]))))
                    fault += QStringLiteral("the summary leaves out %1's %2 pairs: \"%3\"; ")
                                 .arg(seats[qsizetype(s)])
                                 .arg(pairs[s])
                                 .arg(object.name);
            }
            if (std::ranges::count(pairs, most) > 1 && !object.name.contains(QLatin1String("tie"), Qt::CaseInsensitive))
                fault += QStringLiteral("a tie not named one: \"%1\"; ").arg(object.name);
        }
        if (!labelled)
            fault += QStringLiteral("no label gives %1's %2 pairs; ").arg(seats[i]).arg(pairs[std::size_t(i)]);
    }
    if (!summarised)
        fault += QStringLiteral("no label names every seat; ");
    return fault;
}

// Reads the tree until the end it shows is right; the fault and the labels if it never is.
QString endShown(const QStringList &seats, const std::vector<int> &pairs)
{
    FocusProbe probe;
    QString error;
    if (!probe.start(&error))
        return error;
    QString fault;
    QList<Accessible> tree;
    // The whole tree is read afresh each time.
    (void)pollUntil(
        [&] {
            tree = probe.tree();
            fault = endFault(tree, seats, pairs);
            return fault.isEmpty();
        },
        10000, 200);
    QString labels;
    for (const Accessible &object : tree)
        if (object.role == QLatin1String("label") && !object.name.isEmpty())
            labels += QStringLiteral("\n  label \"%1\"").arg(object.name);
    if (fault.isEmpty())
        qInfo("the end as the accessibility tree tells it:%s", qPrintable(labels));
    return fault.isEmpty() ? QString() : fault + labels;
}

// The seats' labels as the accessibility tree tells them, once they are `want`; else the
// last ones read, or why none could be.
QStringList seatsShown(const QStringList &want)
{
    FocusProbe probe;
    QString error;
    if (!probe.start(&error))
        return {error};
    QStringList seats;
    (void)pollUntil(
        [&] {
            seats.clear();
            for (const Accessible &object : probe.tree())
                if (object.role == QLatin1String("label") && object.name.contains(QLatin1String(", pairs: ")))
                    seats << object.name;
            return seats == want;
        },
        10000, 200);
    return seats;
}

QString scores(const QStringList &seats, const std::vector<int> &pairs)
{
    QStringList parts;
    for (int i = 0; i < seats.size(); ++i)
        parts << QStringLiteral("%1 %2").arg(seats[i]).arg(pairs[std::size_t(i)]);
    return parts.join(QStringLiteral(", "));
}

} // namespace

class TestE2ETurns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        NEEDS_PARTS(Part::Display, Part::AccessibilityBus, Part::FocusProbe);
        QVERIFY(!X::grab().isNull());
    }

    // The player's turns by mouse and by ear; the computer's followed on screen and by ear. While
    // the computer's card sounds, the player clicks another card and presses Space on it: the
    // computer's game goes on, and the click is not taken as the player's when the turn passes.
    void againstTheComputerByEar()
    {
        Run r("name=Ana\nplayers=Ana\ncomputer=medium\npairs=6\n");
        QVERIFY(r.valid);
        QVERIFY2(r.game.start(), qPrintable(r.game.lastError()));
        QVERIFY(showsBoard(r.game));
        r.game.clickAt(Layout::Play);

        const QStringList seats{QStringLiteral("Ana"), QStringLiteral("Computer")};
        std::vector<int> pairs(2);
        Memory memory;
        int seat = 0, picks = 0, passes = 0;
        QElapsedTimer clock;
        clock.start();
        const auto hear = [&](int card) {
            const int key = r.ear.next(10000);
            if (key <= 0)
                qWarning("pick %d (card %d): %s", picks + 1, card, qPrintable(r.ear.lastError()));
            ++picks;
            return key;
        };
        // Clicks a card in play other than those picked, then Space on it (the click gave it
        // the focus); the byte the output had reached then.
        const auto meddle = [&](const std::vector<int> &picked) -> qint64 {
            for (int n = 1; n <= Small.cards(); ++n) {
                if (memory.inPlay(n) && !std::ranges::count(picked, n)) {
                    const qint64 at = r.ear.outputSize();
                    r.game.clickCard(n, Small);
                    X::keys({"space"});
                    return at;
                }
            }
            return -1;
        };

        while (memory.pairsLeft() > 0) {
            QVERIFY2(picks < 200, "no end after 200 picks");
            if (seat == 0) {
                const int first = memory.firstPick();
                QVERIFY2(first, "every card heard, yet no pair known");
                r.game.clickCard(first, Small);
                const int firstKey = hear(first);
                QVERIFY(firstKey > 0);
                memory.hear(first, firstKey);
                const int second = memory.secondPick(first);
                QVERIFY2(second, "every card heard, yet no partner");
                r.game.clickCard(second, Small);
                const int secondKey = hear(second);
                QVERIFY(secondKey > 0);
                if (memory.hear(second, secondKey, first)) {
                    ++pairs[0];
                } else {
                    seat = 1;
                    ++passes;
                }
                if (memory.pairsLeft() > 0) {
                    const QString fault = showsAndHolds(r.game, memory, {}, 0, {first});
                    QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("after pick %1: %2").arg(picks).arg(fault)));
                }
                continue;
            }

            // The computer's turn. Its first pick shows marked while it sounds, and the player
            // learns it; its second, like anyone's, shows nothing until judged: heard, and known
            // when it makes a pair. The player clicks another card and presses Space on it while
            // each sounds.
            QImage last;
            const int first = pickShown(r.game, memory, 0, 15000, &last);
            QVERIFY2(first > 0, qPrintable(QStringLiteral("after pick %1 the computer's pick shows as %2 (cards %3)")
                                               .arg(picks)
                                               .arg(first)
                                               .arg(looks(last, Small))));
            qint64 meddledAt = meddle({first});
            const int firstKey = hear(first);
            QVERIFY(firstKey > 0);
            QVERIFY2(meddledAt < r.ear.position(), "the click came after the computer's first sound");
            memory.hear(first, firstKey);
            // Past the quarter second that input queued behind a sound may take to arrive, and
            // short of the computer's next pick, a second after its sound.
            QString fault = showsAndHolds(r.game, memory, {first}, 500);
            QVERIFY2(
                fault.isEmpty(),
                qPrintable(
                    QStringLiteral("after the click during the computer's pick of card %1: %2").arg(first).arg(fault)));

            QVERIFY2(r.ear.soundBegins(15000) >= 0, "the computer made no second pick");
            meddledAt = meddle({first});
            const int secondKey = hear(0);
            QVERIFY(secondKey > 0);
            QVERIFY2(meddledAt < r.ear.position(), "the click came after the computer's second sound");
            if (secondKey == firstKey) {
                memory.found[std::size_t(first - 1)] = true; // so that only its partner shows picked
                int second = 0;
                if (memory.pairsLeft() == 0) { // the last card left: the end covers the cards
                    for (int n = 1; n <= Small.cards(); ++n)
                        second = memory.inPlay(n) ? n : second;
                } else {
                    second = pickShown(r.game, memory, 0, 5000, &last);
                    QVERIFY2(second > 0 && cardLook(last, second, Small) == Look::Locked,
                             qPrintable(QStringLiteral("the computer's pair with card %1 shows as %2")
                                            .arg(first)
                                            .arg(looks(last, Small))));
                }
                memory.hear(second, secondKey);
                memory.found[std::size_t(second - 1)] = true;
                ++pairs[1];
            } else {
                seat = 0;
                ++passes;
            }
            if (memory.pairsLeft() == 0)
                break; // the win's banner covers cards
            // Nothing marked: a click that waited behind the sound is not the player's pick.
            fault = showsAndHolds(r.game, memory, {}, 500, {first});
            QVERIFY2(fault.isEmpty(),
                     qPrintable(QStringLiteral("after the click during the computer's second pick: %1").arg(fault)));
            // Nor heard: on the player's turn nothing sounds before the player's own pick.
            QVERIFY2(seat == 1 || r.ear.soundBegins(0) < 0,
                     "a sound after the computer passed the turn, before the player's pick");
        }
        qInfo("%d picks, the turn passed %d times, %.1f s: %s", picks, passes, double(clock.elapsed()) / 1000.0,
              qPrintable(scores(seats, pairs)));
        QVERIFY2(passes > 0, "the computer never played");
        const QString fault = endShown(seats, pairs);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY(r.game.isRunning());
    }

    // Two players at one keyboard: Space on Play, then the arrows and Space for each pick,
    // whoever's turn it is.
    void twoPlayersAtTheKeyboard()
    {
        Run r("name=Ana\nplayers=Ana, Luis\ncomputer=off\npairs=6\n");
        QVERIFY(r.valid);
        QVERIFY2(r.game.start(), qPrintable(r.game.lastError()));
        QVERIFY(showsBoard(r.game));
        r.game.pointAtWindow(); // no window manager: keys go where the pointer rests
        X::keys({"space"});     // Play has the focus at start, and hands it to the first card

        const QStringList seats{QStringLiteral("Ana"), QStringLiteral("Luis")};
        std::vector<int> pairs(2);
        Memory memory;
        int seat = 0, picks = 0, passes = 0, focus = 1;
        const auto pick = [&](int card) {
            X::keys(arrowsBetween(focus, card, Small) << QStringLiteral("space"));
            focus = card;
            const int key = r.ear.next(10000);
            if (key <= 0)
                qWarning("pick %d (card %d): %s", picks + 1, card, qPrintable(r.ear.lastError()));
            ++picks;
            return key;
        };
        while (memory.pairsLeft() > 0) {
            QVERIFY2(picks < 200, "no end after 200 picks");
            const int first = memory.firstPick();
            QVERIFY2(first, "every card heard, yet no pair known");
            const int firstKey = pick(first);
            QVERIFY(firstKey > 0);
            memory.hear(first, firstKey);
            const int second = memory.secondPick(first);
            QVERIFY2(second, "every card heard, yet no partner");
            const int secondKey = pick(second);
            QVERIFY(secondKey > 0);
            if (memory.hear(second, secondKey, first)) {
                ++pairs[std::size_t(seat)];
            } else {
                seat = 1 - seat;
                ++passes;
            }
            if (memory.pairsLeft() > 0) {
                const QString fault = showsAndHolds(r.game, memory, {}, 0, {first});
                QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("after pick %1: %2").arg(picks).arg(fault)));
            }
        }
        qInfo("%d picks, the turn passed %d times: %s", picks, passes, qPrintable(scores(seats, pairs)));
        const QString fault = endShown(seats, pairs);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // A new player chooses the small board and who plays in the options, a second player
    // named and the computer, types a name, and leaves with Exit before any game: the next
    // start has every choice back, in the settings file, the seats and the options window.
    void choicesMadeWithoutPlayingComeBack()
    {
        QTemporaryDir config;
        QVERIFY(config.isValid());
        QImage chosen;
        {
            Run r(config);
            QVERIFY(r.valid);
            QVERIFY2(r.game.start(), qPrintable(r.game.lastError()));
            QVERIFY(r.game.waitFor([](const QImage &c) { return boardShown(c) == Boards::Full.pairs; }, 5000));
            QImage fresh;
            QVERIFY2(openOptions(r.game, &fresh), "no options window");
            // The focus is on the board chosen, the whole deck's: three boards up is Small's.
            X::keys({"Up", "Up", "Up"});
            // A second player, who comes with a name and is given another, and the computer at
            // medium, by the keys of their labels.
            X::keys({"alt+p", "Up", "Tab", "ctrl+a"});
            X::type(QStringLiteral("Luis"));
            X::keys({"alt+c", "Down", "Down"});
            QVERIFY2(closeOptions(r.game), "the options window stays");
            QVERIFY(showsBoard(r.game));
            QVERIFY(openOptions(r.game, &chosen));
            QVERIFY2(chosen != fresh, "the options window shows no choice");
            QVERIFY(closeOptions(r.game));

            const QImage box = r.game.shot().copy(Layout::NameBox);
            typeName(r.game, QStringLiteral("Ana"));
            QVERIFY(r.game.waitFor([&](const QImage &c) { return c.copy(Layout::NameBox) != box; }, 3000));
            r.game.clickAt(Layout::Exit);
            (void)pollUntil([&] { return !r.game.isRunning(); }, 5000, 50);
            QVERIFY2(!r.game.isRunning(), "Exit left the game running");
        }

        const QSettings saved(config.filePath(QStringLiteral("zelbo/zelbo.conf")), QSettings::IniFormat);
        QCOMPARE(saved.status(), QSettings::NoError);
        QCOMPARE(saved.value(QStringLiteral("name")).toString(), QStringLiteral("Ana"));
        QCOMPARE(saved.value(QStringLiteral("pairs")).toInt(), Small.pairs);
        QCOMPARE(saved.value(QStringLiteral("players")).toStringList(), (QStringList{"Ana", "Luis"}));
        QCOMPARE(saved.value(QStringLiteral("computer")).toString(), QStringLiteral("medium"));

        Run r(config);
        QVERIFY(r.valid);
        QVERIFY2(r.game.start(), qPrintable(r.game.lastError()));
        QVERIFY(showsBoard(r.game));
        const QStringList seats{QStringLiteral("Ana, pairs: 0"), QStringLiteral("Luis, pairs: 0"),
                                QStringLiteral("Computer, pairs: 0")};
        QCOMPARE(seatsShown(seats), seats);
        QImage options;
        QVERIFY(openOptions(r.game, &options));
        QVERIFY2(options == chosen, "the options window does not show the choices made last time");
        QVERIFY(closeOptions(r.game));
    }

private:
    // The small board is the one shown, before Play and without any card picked.
    static bool showsBoard(const GameProcess &game)
    {
        return game.waitFor([](const QImage &c) { return boardShown(c) == Small.pairs; }, 5000);
    }
};

QTEST_MAIN(TestE2ETurns)
#include "tst_e2e_turns.moc"
