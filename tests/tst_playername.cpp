// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// A name is cut in whole characters as a person counts them, never in half a code point,
// and what would hide it or turn it around is taken out.

#include "core/playername.h"

#include <QTest>

namespace {

// Runs PlayerName::clean, isValid and fit over tables of names in which characters and UTF-16
// units often differ in number. The helpers build single characters out of several units, and the
// rows repeat them to pass the limit of eight. Each slot ending in _data fills the rows for the
// test whose name it carries, so its column names have to match the QFETCH names there. The first
// test also holds clean and isValid to each other; the second follows the cursor through fit.
QString emoji()
{
    // One code point but two UTF-16 units, so left(1) of it is a lone high surrogate.
    return QStringLiteral("\U0001F600");
}
// One character of seven code points, eleven UTF-16 units.
QString family()
{
    return QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
}
QString spain()
{
    return QStringLiteral("\U0001F1EA\U0001F1F8");
}
QString eAcute()
{
    // A plain letter and a combining accent, two units, not the single code point U+00E9.
    return QStringLiteral("e\u0301");
}

} // namespace

class TestPlayerName : public QObject
{
    Q_OBJECT

private slots:
    void clean_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("a name stays") << QStringLiteral("Zoë") << QStringLiteral("Zoë");
        QTest::newRow("nine letters: eight") << QStringLiteral("Maximilia") << QStringLiteral("Maximili");
        QTest::newRow("an emoji as the eighth stays whole") << "abcdefg" + emoji() << "abcdefg" + emoji();
        QTest::newRow("an emoji as the ninth goes whole") << "abcdefgh" + emoji() << QStringLiteral("abcdefgh");
        QTest::newRow("a letter and its accent count as one") << "abcdefg" + eAcute() + "x"
                                                              << "abcdefg" + eAcute();
        QTest::newRow("nine accented letters: eight") << eAcute().repeated(9) << eAcute().repeated(8);
        QTest::newRow("a family of seven code points is one") << family().repeated(9) << family().repeated(8);
        // Nine flags are 18 regional indicators with nothing between them, so the cut has to count
        // them in twos and fall after the sixteenth.
        QTest::newRow("flags are one each") << spain().repeated(9) << spain().repeated(8);
        // 3 + 201 units would pass the units a name may take: that character goes, whole.
        QTest::newRow("a letter piled with marks goes whole")
            << "Ana" + QString(u'e') + QString(200, QChar(0x0301)) << QStringLiteral("Ana");
        QTest::newRow("a lone half of a surrogate pair goes")
            << "abc" + emoji().left(1) + "d" << QStringLiteral("abcd");
        // A CR or LF left in a name would split its line in the records file. U+2028 is a line
        // separator, not a control character, yet it has to go as well.
        QTest::newRow("control characters go") << QStringLiteral("Bo\tb\r\nX\x01\u2028") << QStringLiteral("BobX");
        QTest::newRow("a right-to-left override goes") << QStringLiteral("\u202EZoë") << QStringLiteral("Zoë");
        QTest::newRow("every bidirectional control goes")
            << QStringLiteral("\u202AA\u202BB\u202CC\u202DD\u2066E\u2067F\u2068G\u2069\u200E\u200F\u061C")
            << QStringLiteral("ABCDEFG");
        QTest::newRow("zero-width spaces alone are no name") << QStringLiteral("\u200B\u200B") << QString();
        QTest::newRow("a joiner alone is no name") << QStringLiteral("\u200D") << QString();
        QTest::newRow("format characters alone are no name")
            << QStringLiteral("\u2060\uFEFF\u00AD\u200C\U000E0041") << QString();
        QTest::newRow("a bidirectional control and a zero-width space are no name")
            << QStringLiteral("\u202E\u200B") << QString();
        QTest::newRow("an invisible character beside a letter stays") << QStringLiteral("Ana\u200B") << "Ana\u200B";
        QTest::newRow("blanks stay") << QStringLiteral("  ") << QStringLiteral("  ");
        QTest::newRow("empty") << QString() << QString();
    }

    void clean()
    {
        QFETCH(QString, name);
        QFETCH(QString, cleaned);
        QCOMPARE(PlayerName::clean(name), cleaned);
        // What clean returns has to be valid as it stands, unless nothing is left of it.
        QCOMPARE(PlayerName::isValid(cleaned), !cleaned.isEmpty());
        // A raw name is valid exactly when clean would not change it: "Maximilia" is refused
        // because it comes back as "Maximili".
        QCOMPARE(PlayerName::isValid(name), name == cleaned && !name.isEmpty());
    }

    // What the name box keeps of an edit: `cursor` ends what was typed or pasted last.
    void fit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("fitted");
        QTest::addColumn<int>("cursorAfter");
        QTest::newRow("a letter typed into a full name is not taken")
            << QStringLiteral("abcXdefgh") << 4 << QStringLiteral("abcdefgh") << 3;
        // Fourteen characters are six too many. The six just before the cursor go, 456789, and the
        // cursor moves from 12 to 12 - 6 = 6.
        QTest::newRow("a paste into a name keeps the name's end")
            << QStringLiteral("ab0123456789cd") << 12 << QStringLiteral("ab0123cd") << 6;
        // The cursor counts UTF-16 units, not characters: eight letters and an emoji put it at 10.
        QTest::newRow("an emoji typed as the ninth") << "abcdefgh" + emoji() << 10 << QStringLiteral("abcdefgh") << 8;
        QTest::newRow("an emoji typed as the eighth") << "abcdefg" + emoji() << 9 << "abcdefg" + emoji() << 9;
        QTest::newRow("an accent typed after a full name's last letter")
            << "abcdefg" + eAcute() << 9 << "abcdefg" + eAcute() << 9;
        QTest::newRow("an override dropped before the cursor") << QStringLiteral("A\u202EB") << 3 << "AB" << 2;
        QTest::newRow("nothing before the cursor: the end goes")
            << QStringLiteral("abcdefghi") << 0 << QStringLiteral("abcdefgh") << 0;
        // The box's text may keep what shows nothing while it is typed; the name it makes may not.
        QTest::newRow("a zero-width space stays in the box") << QStringLiteral("\u200B") << 1 << "\u200B" << 1;
    }

    void fit()
    {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(QString, fitted);
        QFETCH(int, cursorAfter);
        // The cursor goes in by address and is moved in place, so it is compared after the call.
        QCOMPARE(PlayerName::fit(text, &cursor), fitted);
        QCOMPARE(cursor, cursorAfter);
    }
};

QTEST_GUILESS_MAIN(TestPlayerName)
#include "tst_playername.moc"
