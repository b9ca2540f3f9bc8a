// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "files.h"

#include <QStringDecoder>

namespace e2e {

bool recordLines(const QByteArray &bytes, QStringList *lines, QString *why)
{
    auto fail = [&](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return fail(QStringLiteral("not UTF-8"));
    if (!text.endsWith(QStringLiteral("\r\n")))
        return fail(QStringLiteral("does not end with CR LF"));
    QStringList parts = text.split(QStringLiteral("\r\n"));
    parts.removeLast();
    if (parts.size() != 10)
        return fail(QStringLiteral("%1 lines").arg(parts.size()));
    for (const QString &line : parts)
        // A CR inside a line is kept as the line's own (the game reads up to LF).
        if (line.contains(u'\n'))
            return fail(QStringLiteral("a bare LF in \"%1\"").arg(line));
    if (lines)
        *lines = parts;
    return true;
}

} // namespace e2e
