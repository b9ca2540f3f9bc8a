// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "settings.h"

#include "board.h"
#include "game.h"
#include "playername.h"
#include "soundsets.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <array>

namespace {

constexpr QLatin1String NameKey("name");
constexpr QLatin1String SecondsKey("seconds");
constexpr QLatin1String PairsKey("pairs");
constexpr QLatin1String SoundsKey("sounds");
constexpr QLatin1String PlacementKey("placement");
constexpr QLatin1String ColumnsValue("columns");
constexpr QLatin1String CentreValue("centre");
constexpr QLatin1String PlayersKey("players");
constexpr QLatin1String ComputerKey("computer");
// By ComputerLevel.
constexpr std::array<QLatin1String, 4> ComputerValues{QLatin1String("off"), QLatin1String("easy"),
                                                      QLatin1String("medium"), QLatin1String("hard")};

} // namespace

QString SettingsFile::standardPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/zelbo/zelbo.conf");
}

SettingsFile::SettingsFile(QString path)
    : m_path(std::move(path))
{
}

void SettingsFile::restore(Game &game) const
{
    // Anything but a regular file is not opened, so nothing can hang on a FIFO.
    const QFileInfo info(m_path);
    if (!info.exists() || !info.isFile())
        return;
    const QSettings settings(m_path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return;
    bool ok = false;
    if (const QString name = settings.value(NameKey).toString(); PlayerName::isValid(name))
        game.setName(name);
    if (const int seconds = settings.value(SecondsKey).toInt(&ok); ok)
        game.setDuration(seconds);
    if (const int pairs = settings.value(PairsKey).toInt(&ok); ok)
        game.setPairs(pairs);
    if (const QString placement = settings.value(PlacementKey).toString(); placement == ColumnsValue)
        game.setPlacement(Placement::Columns);
    else if (placement == CentreValue)
        game.setPlacement(Placement::Centre);
    // The first player is `name`; an unknown level, like too many seats, is the solo game.
    const QStringList players = settings.value(PlayersKey).toStringList();
    const auto level = std::ranges::find(ComputerValues, settings.value(ComputerKey, ComputerValues[0]).toString());
    if (level != ComputerValues.end())
        game.setPlayers(players.mid(1), ComputerLevel(level - ComputerValues.begin()));
    else
        game.setPlayers({}, ComputerLevel::Off);
}

bool SettingsFile::save(const Game &game) const
{
    QSettings settings(m_path, QSettings::IniFormat);
    settings.setValue(NameKey, game.name());
    settings.setValue(SecondsKey, game.duration());
    settings.setValue(PairsKey, game.board().pairs);
    settings.setValue(PlacementKey, game.placement() == Placement::Centre ? CentreValue : ColumnsValue);
    settings.setValue(PlayersKey, QStringList{game.name()} + game.otherPlayers());
    settings.setValue(ComputerKey, ComputerValues[std::size_t(game.computerLevel())]);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

void SettingsFile::restore(SoundSets &sets) const
{
    const QFileInfo info(m_path);
    if (!info.exists() || !info.isFile())
        return;
    const QSettings settings(m_path, QSettings::IniFormat);
    if (settings.status() == QSettings::NoError && settings.contains(SoundsKey))
        sets.restore(settings.value(SoundsKey).toString());
}

bool SettingsFile::save(const SoundSets &sets) const
{
    QSettings settings(m_path, QSettings::IniFormat);
    settings.setValue(SoundsKey, sets.chosen().setting());
    settings.sync();
    return settings.status() == QSettings::NoError;
}

void SettingsFile::keep(Game &game, SoundSets *sets) const
{
    restore(game);
    QObject::connect(&game, &Game::started, &game, [settings = *this, &game] { settings.save(game); });
    if (!sets)
        return;
    restore(*sets);
    // Kept at once: a folder found with some effort is not lost to a start without a game.
    QObject::connect(sets, &SoundSets::changed, sets, [settings = *this, sets] { settings.save(*sets); });
}
