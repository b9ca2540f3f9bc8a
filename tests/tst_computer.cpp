// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// The computer's memory and choices, and how well each level plays over many seeded games
// against two model players: one who picks at random and one who remembers every card.

#include "support/fakes.h"

#include "core/computerplayer.h"

#include <QTest>

#include <cmath>
#include <numbers>
#include <numeric>
#include <random>

namespace {

// A seeded source of uniform numbers in [0, 1).
Uniform seeded(unsigned seed)
{
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

// A model player: picks as a ComputerPlayer with its own memory and chance would.
constexpr int Forgets = 0; // remembers nothing: picks at random
constexpr int Remembers = ComputerPlayer::Everything;

// One game on a seeded deal: the model player in the first seat, the computer at `level`
// after it (or none: the model alone). The model hears every pick, the computer's too.
struct Table
{
    Table(int pairs, ComputerLevel level, int modelMemory, unsigned seed)
        : game(sound, seeded(seed))
        , model(modelMemory)
        , modelChance(seeded(seed * 2654435761u + 1))
    {
        game.setPairs(pairs);
        game.setPlayers({}, level);
        QObject::connect(&game, &Game::picked, &game, [this](int card) { lastPicked = card; });
    }

    void playOut()
    {
        game.startGame();
        int firstPick = 0;
        while (game.isRunning()) {
            const bool second = game.phase() == Game::Phase::SecondPick;
            const int foundBefore = game.pairsFound();
            if (game.isComputersTurn()) {
                game.pickForComputer();
            } else {
                std::vector<int> faceDown;
                for (int card = 1; card <= game.board().cards(); ++card) {
                    if (game.cardState(card) != Game::CardState::Found)
                        faceDown.push_back(card);
                }
                game.pickCard(model.choosePick(faceDown, second ? firstPick : 0, modelChance));
            }
            model.heard(lastPicked, sound.played.last());
            if (!second)
                firstPick = lastPicked;
            else if (game.pairsFound() > foundBefore)
                model.pairFound(lastPicked, firstPick);
        }
    }

    int modelPairs() const { return game.seats().front().pairs; }
    int computerPairs() const { return game.seats().back().pairs; }

    FakeSound sound;
    Game game;
    ComputerPlayer model;
    Uniform modelChance;
    int lastPicked = 0;
};

struct Match
{
    int wins = 0; // the computer's
    int losses = 0;
    int ties = 0;
    double share(int n) const { return double(n) / double(wins + losses + ties); }
};

Match playMatch(ComputerLevel level, int modelMemory, int games, int pairs = 12)
{
    Match match;
    for (int g = 0; g < games; ++g) {
        Table table(pairs, level, modelMemory, unsigned(1000 + g));
        table.playOut();
        const int difference = table.computerPairs() - table.modelPairs();
        (difference > 0 ? match.wins : difference < 0 ? match.losses : match.ties) += 1;
    }
    return match;
}

} // namespace

class TestComputer : public QObject
{
    Q_OBJECT

private slots:
    // Cards heard, as (card, value); then the pick asked for. Values v and v + 12 are a pair.
    void choosePick_data()
    {
        QTest::addColumn<int>("memory");
        QTest::addColumn<QList<int>>("heard"); // card, value, card, value, ...
        QTest::addColumn<QList<int>>("faceDown");
        QTest::addColumn<int>("firstPick");
        QTest::addColumn<QList<int>>("choices"); // any of these is right

        const QList<int> six{1, 2, 3, 4, 5, 6};
        QTest::newRow("a pair heard is taken") << Remembers << QList{1, 5, 2, 7, 3, 17} << six << 0 << QList{1, 3};
        QTest::newRow("the partner of the first pick") << Remembers << QList{1, 5, 4, 17} << six << 4 << QList{1};
        QTest::newRow("the first pick's partner unheard: a card not heard")
            << Remembers << QList{1, 5, 2, 6} << six << 3 << QList{4, 5, 6};
        QTest::newRow("nothing known: a card not heard")
            << Remembers << QList{1, 5, 2, 6} << six << 0 << QList{3, 4, 5, 6};
        QTest::newRow("a pair of found cards is not taken")
            << Remembers << QList{1, 5, 2, 17} << QList{3, 4, 5, 6} << 0 << QList{3, 4, 5, 6};
        QTest::newRow("a memory of two forgets all but the last two")
            << 2 << QList{1, 5, 2, 6, 3, 7, 4, 8} << six << 0 << QList{1, 2, 5, 6};
        QTest::newRow("a memory of two forgets the first of a pair")
            << 2 << QList{1, 5, 2, 6, 3, 17} << six << 3 << QList{1, 4, 5, 6};
        QTest::newRow("a card heard again is remembered anew")
            << 2 << QList{1, 5, 2, 6, 1, 5, 3, 17} << six << 3 << QList{1};
        QTest::newRow("easy remembers only the card shown last")
            << ComputerPlayer::memoryOf(ComputerLevel::Easy) << QList{1, 5, 2, 17} << six << 0 << QList{1, 3, 4, 5, 6};
        QTest::newRow("all heard, no pair known: any card but the first")
            << Remembers << QList{1, 1, 2, 2, 3, 3} << QList{1, 2, 3} << 1 << QList{2, 3};
    }

    void choosePick()
    {
        QFETCH(int, memory);
        QFETCH(QList<int>, heard);
        QFETCH(QList<int>, faceDown);
        QFETCH(int, firstPick);
        QFETCH(QList<int>, choices);
        ComputerPlayer computer(memory);
        for (qsizetype i = 0; i + 1 < heard.size(); i += 2)
            computer.heard(heard[i], heard[i + 1]);
        // Across the whole range of chance, it never picks outside the right ones.
        QList<int> picked;
        for (const double chance : {0.0, 0.2, 0.4, 0.6, 0.8, 0.999}) {
            const int card = computer.choosePick({faceDown.begin(), faceDown.end()}, firstPick,
                                                 [chance] { return chance; });
            QVERIFY2(choices.contains(card), qPrintable(QString::number(card)));
            picked << card;
        }
        // Where it has a choice, chance makes it.
        if (choices.size() > 2)
            QVERIFY(std::ranges::adjacent_find(picked, std::not_equal_to()) != picked.end());
    }

    void aPairFoundIsForgotten()
    {
        ComputerPlayer computer(Remembers);
        computer.heard(1, 5);
        computer.heard(2, 17);
        computer.pairFound(1, 2);
        computer.heard(3, 6);
        // 1 and 2 are still face down in this made-up list: a found pair must not be taken again.
        QCOMPARE(computer.choosePick({1, 2, 3, 4}, 0, [] { return 0.99; }), 4);
    }

    // The same seed plays the same game.
    void aSeededGameIsPlayedAlike()
    {
        Table first(12, ComputerLevel::Medium, Remembers, 7);
        Table second(12, ComputerLevel::Medium, Remembers, 7);
        first.playOut();
        second.playOut();
        QCOMPARE(first.sound.played, second.sound.played);
        QVERIFY(first.sound.played.size() >= 24);
    }

    // Alone on n pairs, a player who remembers everything needs on average about
    // (3 - 2 ln 2) n + 7/8 - 2 ln 2 turns: the simulation must find that.
    void aPerfectMemoryNeedsTheKnownTurns_data()
    {
        QTest::addColumn<int>("pairs");
        for (const int pairs : {3, 6, 12})
            QTest::addRow("%d pairs", pairs) << pairs;
    }

    void aPerfectMemoryNeedsTheKnownTurns()
    {
        QFETCH(int, pairs);
        constexpr int Games = 2000;
        double turns = 0;
        for (int g = 0; g < Games; ++g) {
            Table table(pairs, ComputerLevel::Off, Remembers, unsigned(g + 1));
            table.playOut();
            turns += table.game.picks() / 2.0;
        }
        const double mean = turns / Games;
        const double expected = (3 - 2 * std::numbers::ln2) * pairs + 7.0 / 8.0 - 2 * std::numbers::ln2;
        qInfo("%d pairs: %.2f turns on average over %d games; expected about %.2f", pairs, mean, Games, expected);
        QVERIFY2(std::abs(mean - expected) < 0.25, qPrintable(QString::number(mean)));
    }

    // Each level against the model players, the model always playing first as the players
    // do: easy about even with chance, as a young child plays; hard about even with a full
    // memory; medium between.
    void levels_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("modelMemory");
        QTest::addColumn<double>("leastWins"); // of the computer, a share of the games
        QTest::addColumn<double>("mostWins");
        QTest::addColumn<bool>("even"); // wins and losses about alike

        const int easy = int(ComputerLevel::Easy);
        const int medium = int(ComputerLevel::Medium);
        const int hard = int(ComputerLevel::Hard);
        QTest::newRow("easy against chance") << easy << Forgets << 0.25 << 0.55 << true;
        QTest::newRow("easy against a full memory") << easy << Remembers << 0.0 << 0.05 << false;
        QTest::newRow("medium against chance") << medium << Forgets << 0.9 << 1.0 << false;
        QTest::newRow("medium against a full memory") << medium << Remembers << 0.0 << 0.2 << false;
        QTest::newRow("hard against chance") << hard << Forgets << 0.95 << 1.0 << false;
        QTest::newRow("hard against a full memory") << hard << Remembers << 0.35 << 0.6 << true;
    }

    void levels()
    {
        QFETCH(int, level);
        QFETCH(int, modelMemory);
        QFETCH(double, leastWins);
        QFETCH(double, mostWins);
        QFETCH(bool, even);
        const Match match = playMatch(ComputerLevel(level), modelMemory, 1000);
        const double wins = match.share(match.wins);
        const double losses = match.share(match.losses);
        qInfo("%s: the computer won %.1f %%, lost %.1f %%, tied %.1f %%", QTest::currentDataTag(), 100 * wins,
              100 * losses, 100 * match.share(match.ties));
        QVERIFY(wins >= leastWins && wins <= mostWins);
        if (even)
            QVERIFY(std::abs(wins - losses) <= 0.15);
    }
};

QTEST_GUILESS_MAIN(TestComputer)
#include "tst_computer.moc"
