// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace Language {

// The language the game speaks: the first of the player's languages, in order of
// preference ("es-ES", "es", "en-US"...), that is English or one of `translated`
// ("es"); English when none is.
QString choose(const QStringList &preferred, const QStringList &translated);

// The languages the game's built-in translations cover.
QStringList translated();

// Gives `app` the game's translation and Qt's own for the system's language (LANGUAGE,
// then LC_ALL, LC_MESSAGES, LANG), and returns that language; "en" adds none.
QString install(QCoreApplication &app);

} // namespace Language
