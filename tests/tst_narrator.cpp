// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "support/gamefixture.h"
#include "support/recordsfixture.h"

#include "core/narrator.h"
#include "core/soundfilechecker.h"
#include "core/soundsets.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <type_traits>

Q_DECLARE_METATYPE(SoundSet::Kind)

// A script of what happens to a game, one step per entry:
//   "seconds N"  the player chooses a duration (0: no limit)
//   "board N"    the player chooses the board of N pairs
//   "start"      Play
//   "pick N ..." cards N ... are picked in turn (the ordered deal: cards n and n + 12 are a
//                pair; on a board of p pairs, cards n and n + p)
//   "name X"     the first player's name
//   "players X,Y" the other players, with the computer off; "computer X,Y" with it, easy
//   "computer"   the computer makes its next pick
//   "pairs N"    the first N pairs are found, card n then card n + 12
//   "tick N"     N seconds of the clock
//   "end"        End
//   "f2"         the player asks for the time left
// and the words the narrator says, message by message.
class TestNarrator : public QObject
{
    Q_OBJECT

private slots:
    void wordsForEvents_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("words");

        QTest::newRow("nothing before Play") << QStringList{"seconds 40"} << QStringList{};
        QTest::newRow("start") << QStringList{"seconds 60", "start"} << QStringList{"Game started: 60 seconds."};
        QTest::newRow("a miss names the cards after their sounds")
            << QStringList{"start", "pick 1", "pick 2"}
            << QStringList{"Game started: 90 seconds.", "Card 1 picked.", "Card 2 picked."};
        QTest::newRow("a pair") << QStringList{"start", "pick 3", "pick 15"}
                                << QStringList{"Game started: 90 seconds.", "Card 3 picked.",
                                               "Card 15 picked. Pair found: plucked string, 1 of 12."};
        QTest::newRow("a found card takes no pick, and says nothing")
            << QStringList{"start", "pairs 1", "pick 1"}
            << QStringList{"Game started: 90 seconds.", "Card 1 picked.", "Card 13 picked. Pair found: bell, 1 of 12."};
        QTest::newRow("the clock speaks at 30 and 10 only")
            << QStringList{"seconds 40", "start", "tick 9", "tick 1", "tick 1", "tick 19", "tick 1"}
            << QStringList{"Game started: 40 seconds.", "30 seconds left.", "10 seconds left."};
        QTest::newRow("time up") << QStringList{"seconds 40", "start", "pairs 1", "tick 41"}
                                 << QStringList{"Game started: 40 seconds.",
                                                "Card 1 picked.",
                                                "Card 13 picked. Pair found: bell, 1 of 12.",
                                                "30 seconds left.",
                                                "10 seconds left.",
                                                "Time is up: 1 of 12 pairs found."};
        QTest::newRow("given up") << QStringList{"start", "pick 5", "end"}
                                  << QStringList{"Game started: 90 seconds.", "Card 5 picked.",
                                                 "Game ended: 0 of 12 pairs found."};
        // The clock shows 0 for a whole second before the time is up: End then is still giving up.
        QTest::newRow("given up with the clock at 0")
            << QStringList{"seconds 40", "start", "tick 40", "end"}
            << QStringList{"Game started: 40 seconds.", "30 seconds left.", "10 seconds left.",
                           "Game ended: 0 of 12 pairs found."};
        // On 3 pairs the ordered draws put sounds 1..3 on cards 1..3, their partners on 4..6.
        QTest::newRow("a smaller board counts its own pairs")
            << QStringList{"board 3", "start", "pick 2", "pick 5", "f2", "end"}
            << QStringList{"Game started: 90 seconds.", "Card 2 picked.", "Card 5 picked. Pair found: bird, 1 of 3.",
                           "90 seconds left, 1 of 3 pairs found.", "Game ended: 1 of 3 pairs found."};
        QTest::newRow("F2 with no game") << QStringList{"f2"} << QStringList{"No game running."};
        QTest::newRow("F2 mid-game") << QStringList{"start", "pairs 2", "tick 3", "f2"}
                                     << QStringList{"Game started: 90 seconds.",
                                                    "Card 1 picked.",
                                                    "Card 13 picked. Pair found: bell, 1 of 12.",
                                                    "Card 2 picked.",
                                                    "Card 14 picked. Pair found: bird, 2 of 12.",
                                                    "87 seconds left, 2 of 12 pairs found."};
        // With no limit the clock never speaks, F2 says the time played, and the end the
        // picks: every card taken, the miss too.
        QTest::newRow("no limit: F2, then End")
            << QStringList{"seconds 0", "start", "tick 150", "pick 5", "pick 6", "f2", "tick 1", "end"}
            << QStringList{"Game started, with no time limit.", "Card 5 picked.", "Card 6 picked.",
                           "150 seconds played, 0 of 12 pairs found.",
                           "Game ended after 151 seconds: 0 of 12 pairs found. Picks: 2."};
        // Only a game against the clock has seconds left to tell.
        QTest::newRow("no limit: nothing of seconds left at 10 and 30 played")
            << QStringList{"seconds 0", "start", "tick 10", "tick 20", "tick 1"}
            << QStringList{"Game started, with no time limit."};
        QTest::newRow("turns: nothing of seconds left at 10 and 30 played")
            << QStringList{"seconds 40", "players Luis", "start", "tick 10", "tick 20", "tick 1"}
            << QStringList{"Game started, in turns: Anonimo, Luis. Anonimo's turn."};
        QTest::newRow("F2 after the game")
            << QStringList{"start", "end", "f2"}
            << QStringList{"Game started: 90 seconds.", "Game ended: 0 of 12 pairs found.", "No game running."};
    }

    void wordsForEvents()
    {
        QFETCH(QStringList, script);
        QFETCH(QStringList, words);
        Fixture f;
        f.play(script);
        QCOMPARE(f.said, words);
    }

    // A game of turns names who plays at its start and at each change of turn, who found a
    // pair and the score, and at the end the winner or those who tie; F2 adds whose turn it is.
    void wordsForTurns_data()
    {
        QTest::addColumn<bool>("inSpanish");
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("words"); // the last said, from the start when it is there

        const QStringList two{"name Ana", "players Luis"};
        QTest::newRow("a miss passes the turn, a pair keeps it")
            << false << two + QStringList{"start", "pick 1 2", "pick 3 15", "pick 4"}
            << QStringList{"Game started, in turns: Ana, Luis. Ana's turn.",
                           "Card 1 picked.",
                           "Card 2 picked. Luis's turn.",
                           "Card 3 picked.",
                           "Card 15 picked. Luis found a pair: plucked string. Score: Ana 0, Luis 1.",
                           "Card 4 picked."};
        QTest::newRow("F2: whose turn, the score and the seconds played")
            << false << two + QStringList{"start", "pick 1 13 2 3", "tick 7", "f2"}
            << QStringList{"Game started, in turns: Ana, Luis. Ana's turn.",
                           "Card 1 picked.",
                           "Card 13 picked. Ana found a pair: bell. Score: Ana 1, Luis 0.",
                           "Card 2 picked.",
                           "Card 3 picked. Luis's turn.",
                           "Luis's turn. Score: Ana 1, Luis 0. 7 seconds played."};
        QTest::newRow("the last pair names the winner")
            << false << two + QStringList{"board 3", "start", "pick 1 2 1 4 2 5 3 6"}
            << QStringList{"Game started, in turns: Ana, Luis. Ana's turn.",
                           "Card 1 picked.",
                           "Card 2 picked. Luis's turn.",
                           "Card 1 picked.",
                           "Card 4 picked. Luis found a pair: bell. Score: Ana 0, Luis 1.",
                           "Card 2 picked.",
                           "Card 5 picked. Luis found a pair: bird. Score: Ana 0, Luis 2.",
                           "Card 3 picked.",
                           "Card 6 picked. Luis found a pair: plucked string. Luis wins! Score: Ana 0, Luis 3."};
        QTest::newRow("a tie of three")
            << false
            << QStringList{"name Ana", "players Luis,Bea", "board 6", "start",
                           "pick 1 7 2 8 3 4 3 9 4 10 5 6 5 11 6 12"}
            << QStringList{"Game started, in turns: Ana, Luis, Bea. Ana's turn.",
                           "Card 1 picked.",
                           "Card 7 picked. Ana found a pair: bell. Score: Ana 1, Luis 0, Bea 0.",
                           "Card 2 picked.",
                           "Card 8 picked. Ana found a pair: bird. Score: Ana 2, Luis 0, Bea 0.",
                           "Card 3 picked.",
                           "Card 4 picked. Luis's turn.",
                           "Card 3 picked.",
                           "Card 9 picked. Luis found a pair: plucked string. Score: Ana 2, Luis 1, Bea 0.",
                           "Card 4 picked.",
                           "Card 10 picked. Luis found a pair: drums. Score: Ana 2, Luis 2, Bea 0.",
                           "Card 5 picked.",
                           "Card 6 picked. Bea's turn.",
                           "Card 5 picked.",
                           "Card 11 picked. Bea found a pair: singing voice. Score: Ana 2, Luis 2, Bea 1.",
                           "Card 6 picked.",
                           QStringLiteral("Card 12 picked. Bea found a pair: flute trill. A tie between Ana, Luis "
                                          "and Bea. Score: Ana 2, Luis 2, Bea 2.")};
        QTest::newRow("End before the last pair")
            << false << two + QStringList{"start", "pick 5 17", "end", "f2"}
            << QStringList{"Game started, in turns: Ana, Luis. Ana's turn.", "Card 5 picked.",
                           "Card 17 picked. Ana found a pair: singing voice. Score: Ana 1, Luis 0.",
                           "Game ended. Score: Ana 1, Luis 0.", "No game running."};
        QTest::newRow("the computer's picks are told as a player's")
            << false << QStringList{"name Ana", "computer", "start", "pick 1 2", "computer", "computer"}
            << QStringList{"Game started, in turns: Ana, Computer. Ana's turn.", "Card 1 picked.",
                           "Card 2 picked. Computer's turn.", "Card 1 picked.", "Card 2 picked. Ana's turn."};
        QTest::newRow("in Spanish: turns, a pair and F2")
            << true << QStringList{"name Ana", "computer Luis", "start", "pick 1 2", "pick 3 15", "f2"}
            << QStringList{
                   "Empieza la partida, por turnos: Ana, Luis, Ordenador. Turno de Ana.",
                   "Carta 1 elegida.",
                   "Carta 2 elegida. Turno de Luis.",
                   "Carta 3 elegida.",
                   "Carta 15 elegida. Luis encontró una pareja: cuerda pulsada. Puntos: Ana 0, Luis 1, Ordenador 0.",
                   "Turno de Luis. Puntos: Ana 0, Luis 1, Ordenador 0. 0 segundos jugados."};
        QTest::newRow("in Spanish: a tie")
            << true << two + QStringList{"board 6", "start", "pick 1 7 2 8 3 9 4 5 4 10 5 11 6 12"}
            << QStringList{"Carta 12 elegida. Luis encontró una pareja: trino de flauta. Empate entre Ana y Luis. "
                           "Puntos: Ana 3, Luis 3."};
        QTest::newRow("in Spanish: the winner")
            << true << two + QStringList{"board 3", "start", "pick 1 4 2 3 2 5 3 6"}
            << QStringList{
                   "Empieza la partida, por turnos: Ana, Luis. Turno de Ana.",
                   "Carta 1 elegida.",
                   "Carta 4 elegida. Ana encontró una pareja: campana. Puntos: Ana 1, Luis 0.",
                   "Carta 2 elegida.",
                   "Carta 3 elegida. Turno de Luis.",
                   "Carta 2 elegida.",
                   "Carta 5 elegida. Luis encontró una pareja: pájaro. Puntos: Ana 1, Luis 1.",
                   "Carta 3 elegida.",
                   "Carta 6 elegida. Luis encontró una pareja: cuerda pulsada. Gana Luis. Puntos: Ana 1, Luis 2."};
    }

    void wordsForTurns()
    {
        QFETCH(bool, inSpanish);
        QFETCH(QStringList, script);
        QFETCH(QStringList, words);
        QTranslator spanish;
        if (inSpanish) {
            QVERIFY(spanish.load(QStringLiteral(":/i18n/zelbo_es.qm")));
            QCoreApplication::installTranslator(&spanish);
        }
        Fixture f;
        f.play(script);
        QCoreApplication::removeTranslator(&spanish);
        QCOMPARE(f.said.mid(f.said.size() - words.size()), words);
    }

    // The words of a win, last of all that the winning pick brings: its place in the records
    // kept.
    void win_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("recordsUnreadable");
        QTest::addColumn<QString>("words");

        QTest::newRow("first place") << 0 << false
                                     << "Card 24 picked. Pair found: fanfare, 12 of 12. "
                                        "You won in 0 seconds, place 1 in the records.";
        QTest::newRow("second place") << 41 << false
                                      << "Card 24 picked. Pair found: fanfare, 12 of 12. "
                                         "You won in 41 seconds, place 2 in the records.";
        QTest::newRow("not fast enough") << 100 << false
                                         << "Card 24 picked. Pair found: fanfare, 12 of 12. "
                                            "You won in 100 seconds, not fast enough for the records.";
        QTest::newRow("records unreadable") << 5 << true
                                            << "Card 24 picked. Pair found: fanfare, 12 of 12. You won in 5 seconds, "
                                               "but your time could not be saved in the records.";
    }

    // A win with no clock says its time and its picks, and nothing of the records: not even
    // a records file that cannot be read is a fault, for none is written.
    void winWithNoLimit_data()
    {
        QTest::addColumn<bool>("recordsUnreadable");
        QTest::newRow("records readable") << false;
        QTest::newRow("records unreadable") << true;
    }

    void winWithNoLimit()
    {
        QFETCH(bool, recordsUnreadable);
        KeptFixture f;
        if (recordsUnreadable)
            QVERIFY(f.makeRecordsUnreadable());
        f.play({"seconds 0", "start", "tick 130", "pick 1", "pick 2", "pairs 12"});
        QCOMPARE(f.said.last(), QStringLiteral("Card 24 picked. Pair found: fanfare, 12 of 12. "
                                               "You found every pair in 130 seconds. Picks: 26."));
    }

    void win()
    {
        QFETCH(int, seconds);
        QFETCH(bool, recordsUnreadable);
        QFETCH(QString, words);
        KeptFixture f;
        if (recordsUnreadable)
            QVERIFY(f.makeRecordsUnreadable());
        f.play({"seconds 120", "start", QStringLiteral("tick %1").arg(seconds), "pairs 12"});
        QCOMPARE(f.said.last(), words);
    }

    // With no records kept, a win is told by its time alone.
    void winWithNoRecordsKept()
    {
        Fixture f;
        f.play({"seconds 40", "start", "tick 3", "pairs 12"});
        QCOMPARE(f.said.last(), QStringLiteral("Card 24 picked. Pair found: fanfare, 12 of 12. You won in 3 seconds."));
    }

    // A found pair is named as the chosen set names its sound, in the player's language; a
    // player's folder names it by its number.
    void pairNamedBySet_data()
    {
        QTest::addColumn<SoundSet::Kind>("set");
        QTest::addColumn<bool>("inSpanish");
        QTest::addColumn<int>("card"); // found with card + 12
        QTest::addColumn<QString>("words");

        using Kind = SoundSet::Kind;
        QTest::newRow("Classic") << Kind::Classic << false << 8 << "Card 20 picked. Pair found: marimba, 1 of 12.";
        QTest::newRow("Notes") << Kind::Notes << false << 1 << "Card 13 picked. Pair found: C4, 1 of 12.";
        QTest::newRow("Instruments") << Kind::Instruments << false << 3
                                     << "Card 15 picked. Pair found: trumpet, 1 of 12.";
        QTest::newRow("Instruments, the last")
            << Kind::Instruments << false << 12 << "Card 24 picked. Pair found: accordion, 1 of 12.";
        QTest::newRow("a player's folder")
            << Kind::Folder << false << 3 << "Card 15 picked. Pair found: sound 3, 1 of 12.";
        QTest::newRow("Classic in Spanish")
            << Kind::Classic << true << 8 << "Carta 20 elegida. Pareja encontrada: marimba, 1 de 12.";
        QTest::newRow("Notes in Spanish")
            << Kind::Notes << true << 1 << "Carta 13 elegida. Pareja encontrada: do4, 1 de 12.";
        QTest::newRow("Instruments in Spanish")
            << Kind::Instruments << true << 3 << "Carta 15 elegida. Pareja encontrada: trompeta, 1 de 12.";
        QTest::newRow("a player's folder in Spanish")
            << Kind::Folder << true << 3 << "Carta 15 elegida. Pareja encontrada: sonido 3, 1 de 12.";
    }

    void pairNamedBySet()
    {
        QFETCH(SoundSet::Kind, set);
        QFETCH(bool, inSpanish);
        QFETCH(int, card);
        QFETCH(QString, words);
        QTranslator spanish;
        if (inSpanish) {
            QVERIFY(spanish.load(QStringLiteral(":/i18n/zelbo_es.qm")));
            QCoreApplication::installTranslator(&spanish);
        }
        Fixture f;
        const QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("sounds"));
        QVERIFY(QDir().mkpath(folder));
        for (int n = 1; n <= Cards::Pairs; ++n)
            QVERIFY(QFile(QDir(folder).filePath(QStringLiteral("%1.dat").arg(n, 2, 10, QLatin1Char('0'))))
                        .open(QIODevice::WriteOnly));
        QVERIFY(
            f.sets.choose(set == SoundSet::Kind::Folder ? SoundSet::folderAt(folder) : SoundSet{set, {}}).isEmpty());
        f.play({"start", QStringLiteral("pick %1").arg(card), QStringLiteral("pick %1").arg(card + 12)});
        QCOMPARE(f.said.last(), words);
        // Nothing said before the pair names the sound.
        for (const QString &earlier : f.said.mid(0, f.said.size() - 1))
            QVERIFY2(!earlier.contains(f.sets.chosen().soundName(card)), qPrintable(earlier));
        QCoreApplication::removeTranslator(&spanish);
    }

    // A records fault belongs to the win it happened in: the next win that is saved is told
    // as saved.
    void recordFaultIsForgottenAtTheNextGame()
    {
        KeptFixture f;
        QVERIFY(f.makeRecordsUnreadable());
        f.play({"start", "pairs 12"});
        QVERIFY(f.said.last().contains(QStringLiteral("could not be saved")));
        QVERIFY(QDir(f.dir.path()).rmdir(QStringLiteral("soni.dat")));
        f.play({"start", "pairs 12"});
        QCOMPARE(f.said.last(), QStringLiteral("Card 24 picked. Pair found: fanfare, 12 of 12. "
                                               "You won in 0 seconds, place 1 in the records."));
    }

private:
    // A game told by the narrator, step by step. `Base` is the plain game, or the game with
    // its records kept, which the narrator then tells a win's place in.
    template <typename Base>
    struct Told : Base
    {
        static constexpr bool KeepsRecords = std::is_base_of_v<RecordsFixture<>, Base>;

        Told()
        {
            QObject::connect(&narrator, &Narrator::announce, &narrator, [this](const QString &w) { said << w; });
            // As the window does once it has shown each change.
            QObject::connect(&this->game, &Game::changed, &narrator, &Narrator::tellChanges);
        }

        // A folder where the records file should be: it cannot be read, so it is never written.
        bool makeRecordsUnreadable() requires KeepsRecords
        {
            return QDir(this->dir.path()).mkdir(RecordsFile::FileName);
        }

        void play(const QStringList &script)
        {
            for (const QString &step : script) {
                const QStringList parts = step.split(u' ');
                const int n = parts.size() > 1 ? parts[1].toInt() : 0;
                if (parts[0] == u"seconds")
                    this->game.setDuration(n);
                else if (parts[0] == u"board")
                    this->game.setPairs(n);
                else if (parts[0] == u"start")
                    this->game.startGame();
                else if (parts[0] == u"pick")
                    for (const QString &card : parts.mid(1))
                        this->game.pickCard(card.toInt());
                else if (parts[0] == u"name")
                    this->game.setName(parts[1]);
                else if (parts[0] == u"players")
                    this->game.setPlayers(parts[1].split(u','), ComputerLevel::Off);
                else if (parts[0] == u"computer" && parts.size() > 1 && !this->game.isRunning())
                    this->game.setPlayers(parts[1].split(u','), ComputerLevel::Easy);
                else if (parts[0] == u"computer" && !this->game.isRunning())
                    this->game.setPlayers({}, ComputerLevel::Easy);
                else if (parts[0] == u"computer")
                    this->game.pickForComputer();
                else if (parts[0] == u"pairs") // on the whole deck
                    this->findPairs(1, n);
                else if (parts[0] == u"tick")
                    for (int i = 0; i < n; ++i)
                        this->game.tick();
                else if (parts[0] == u"end")
                    this->game.giveUp();
                else if (parts[0] == u"f2")
                    narrator.tellTimeLeft();
                else
                    QFAIL(qPrintable(QStringLiteral("unknown step: ") + step));
            }
        }

        const RecordKeeper *recordsKept()
        {
            if constexpr (KeepsRecords)
                return &this->keeper;
            else
                return nullptr;
        }

        // Says every file is a sound: a folder is chosen without one.
        struct AnyFileIsASound : SoundFileChecker
        {
            SoundFileCheck check(int) const override { return {}; }
        } checker;
        SoundSets sets{this->sound, checker, {}, {}, {}};
        Narrator narrator{this->game, recordsKept(), &sets};
        QStringList said;
    };
    using Fixture = Told<GameFixture<>>;
    using KeptFixture = Told<RecordsFixture<>>;
};

QTEST_GUILESS_MAIN(TestNarrator)
#include "tst_narrator.moc"
