// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Where the build puts the game's own .qm files.
QString translationsFolder()
{
    return QStringLiteral(":/i18n");
}

} // namespace

QString Language::choose(const QStringList &preferred, const QStringList &translated)
{
    for (const QString &tag : preferred) {
        // "es-ES", "es_ES.UTF-8" and "es" all name Spanish.
        QString language = tag.section(u'-', 0, 0).section(u'_', 0, 0).section(u'.', 0, 0).toLower();
        // English is the source: a player who puts it before another language gets it.
        if (language == QLatin1String("en"))
            return language;
        if (translated.contains(language))
            return language;
    }
    return QStringLiteral("en");
}

QStringList Language::translated()
{
    QStringList languages;
    const QStringList files = QDir(translationsFolder()).entryList({QStringLiteral("zelbo_*.qm")}, QDir::Files);
    for (const QString &file : files)
        languages << file.section(u'_', 1).section(u'.', 0, 0);
    return languages;
}

QString Language::install(QCoreApplication &app)
{
    QString language = choose(QLocale::system().uiLanguages(), translated());
    if (language == QLatin1String("en"))
        return language;
    auto *game = new QTranslator(&app);
    if (game->load(QStringLiteral("zelbo_") + language, translationsFolder()))
        QCoreApplication::installTranslator(game);
    // Qt's own buttons and dialogs, where the system has Qt's translations installed.
    auto *qt = new QTranslator(&app);
    if (qt->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    return language;
}
