// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "recordtable.h"

#include <QStringDecoder>

#include <cmath>

namespace Records {

RecordTable defaultTable(int pairs)
{
    RecordTable classic = {
        QStringLiteral("39 Segundos - Tobel"),  QStringLiteral("45 Segundos - Runo"),
        QStringLiteral("50 Segundos - Quisba"), QStringLiteral("60 Segundos - Fermo"),
        QStringLiteral("65 Segundos - Ibaro"),  QStringLiteral("70 Segundos - LaBuma"),
        QStringLiteral("75 Segundos - Kimpo"),  QStringLiteral("80 Segundos - Sulfo"),
        QStringLiteral("90 Segundos - Odrano"), QStringLiteral("95 Segundos - Nuval"),
    };
    if (pairs == Cards::Pairs)
        return classic;
    RecordTable scaled;
    for (std::size_t i = 0; i < classic.size(); ++i) {
        const QString &line = classic[i];
        // Rounds to the nearest second, halves upward: with 6 of 12 pairs, 39 gives 19.5 and is
        // stored as 20. The product is a double, so the division keeps its fraction until then.
        const int seconds = int(std::lround(double(lineNumber(line)) * pairs / Cards::Pairs));
        scaled[i] = recordLine(seconds, line.mid(line.indexOf(QLatin1String(" - ")) + 3));
    }
    return scaled;
}

int lineNumber(const QString &line)
{
    qsizetype i = 0;
    while (i < line.size() && line[i] == u' ')
        ++i;
    int number = 0;
    // Stops at the first character that is not a digit, so "45 Segundos" gives 45 and "-5" gives
    // 0. The limit is tested after a digit is added, so the largest number returned is 10000009,
    // which still fits an int.
    for (; i < line.size() && line[i] >= u'0' && line[i] <= u'9'; ++i) {
        number = number * 10 + (line[i].unicode() - u'0');
        if (number > 1000000) // no real time is this long; keeps a garbage line from overflowing
            break;
    }
    return number;
}

QString timeField(int seconds)
{
    return QString::number(seconds).rightJustified(2, u' ');
}

QString recordLine(int seconds, const QString &name)
{
    return timeField(seconds) + QStringLiteral(" Segundos - ") + name;
}

int placeLine(RecordTable &table, const QString &line)
{
    const int t = lineNumber(line);
    for (int k = 0; k < int(table.size()); ++k) {
        // Relies on the table running from the smallest number to the largest. A table line
        // without a number counts as 0, so no new line is placed above it.
        if (t < lineNumber(table[k])) {
            for (int j = int(table.size()) - 1; j > k; --j)
                table[j] = table[j - 1];
            table[k] = line;
            return k + 1;
        }
    }
    return 0;
}

QByteArray toFileBytes(const RecordTable &table)
{
    QByteArray bytes;
    for (const QString &line : table)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

namespace {

// A line as UTF-8 when it is that, else as Windows-1252, as older copies wrote it. Only the
// file's first line may begin with a byte order mark.
QString decodeLine(const QByteArray &line, bool first)
{
    QStringDecoder::Flags flags = QStringDecoder::Flag::Stateless;
    if (!first)
        flags |= QStringDecoder::Flag::ConvertInitialBom;
    QStringDecoder utf8(QStringDecoder::Utf8, flags);
    QString text = utf8.decode(line);
    if (!utf8.hasError()) {
        // Marks after the first are no part of the line either.
        while (first && text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    QStringDecoder cp1252("windows-1252");
    if (cp1252.isValid())
        return cp1252.decode(line);
    return QString::fromLatin1(line);
}

// Whether `line` is UTF-8 up to a character its last bytes only begin: a file cut there.
bool endsInACutCharacter(const QByteArray &line)
{
    qsizetype lead = line.size() - 1;
    while (lead >= 0 && line.size() - lead < 4 && (uchar(line[lead]) & 0xC0) == 0x80)
        --lead;
    if (lead < 0)
        return false;
    const auto byte = uchar(line[lead]);
    qsizetype length = 1;
    if (byte >= 0xC2 && byte <= 0xDF)
        length = 2;
    else if (byte >= 0xE0 && byte <= 0xEF)
        length = 3;
    else if (byte >= 0xF0 && byte <= 0xF4)
        length = 4;
    if (line.size() - lead >= length)
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)utf8.decode(line.left(lead));
    return !utf8.hasError();
}

} // namespace

RecordTable fromFileBytes(const QByteArray &bytes, bool *complete, const RecordTable &missing)
{
    RecordTable table = missing;
    qsizetype start = 0;
    int count = 0;
    // CR and LF are never part of a UTF-8 or Windows-1252 character, so the bytes are split
    // first and each line decoded alone.
    while (count < int(table.size()) && start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const bool ended = end >= 0;
        if (!ended)
            end = bytes.size();
        QByteArray line = bytes.mid(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        if (!ended && endsInACutCharacter(line))
            break;
        table[std::size_t(count)] = decodeLine(line, count == 0);
        ++count;
        start = end + 1;
    }
    if (complete)
        *complete = count == int(table.size());
    return table;
}

} // namespace Records
