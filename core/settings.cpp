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
#include <memory>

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

// What the file keeps of a game's choices.
struct GameChoices
{
    QString name;
    int seconds = 0;
    int pairs = 0;
    Placement placement = Placement::Columns;
    QStringList otherPlayers;
    ComputerLevel computer = ComputerLevel::Off;

    bool operator==(const GameChoices &) const = default;
};

GameChoices choicesOf(const Game &game)
{
    return {game.name(),      game.duration(),     game.board().pairs,
            game.placement(), game.otherPlayers(), game.computerLevel()};
}

bool writeChoices(const QString &path, const GameChoices &choices)
{
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(NameKey, choices.name);
    settings.setValue(SecondsKey, choices.seconds);
    settings.setValue(PairsKey, choices.pairs);
    settings.setValue(PlacementKey, choices.placement == Placement::Centre ? CentreValue : ColumnsValue);
    settings.setValue(PlayersKey, QStringList{choices.name} + choices.otherPlayers);
    settings.setValue(ComputerKey, ComputerValues[std::size_t(choices.computer)]);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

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

void SettingsFile::restoreGameChoices(Game &game) const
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

bool SettingsFile::saveGameChoices(const Game &game) const
{
    return writeChoices(m_path, choicesOf(game));
}

void SettingsFile::restoreSoundSet(SoundSets &sets) const
{
    const QFileInfo info(m_path);
    if (!info.exists() || !info.isFile())
        return;
    const QSettings settings(m_path, QSettings::IniFormat);
    if (settings.status() == QSettings::NoError && settings.contains(SoundsKey))
        sets.restore(settings.value(SoundsKey).toString());
}

bool SettingsFile::saveSoundSet(const SoundSets &sets) const
{
    QSettings settings(m_path, QSettings::IniFormat);
    settings.setValue(SoundsKey, sets.chosen().setting());
    settings.sync();
    return settings.status() == QSettings::NoError;
}

void SettingsFile::restoreChoices(Game &game, SoundSets *sets) const
{
    restoreGameChoices(game);
    if (sets)
        restoreSoundSet(*sets);
}

void SettingsFile::saveChoicesWhenMade(Game &game, SoundSets *sets) const
{
    // The name is typed with no changed() after it; every other choice brings one, as do
    // the ticks and picks, which change none.
    auto written = std::make_shared<GameChoices>(choicesOf(game));
    const auto saveWhenChosen = [settings = *this, &game, written] {
        GameChoices now = choicesOf(game);
        if (now == *written)
            return;
        // Counted as written even when it could not be: the next choice tries again, no tick does.
        *written = std::move(now);
        writeChoices(settings.path(), *written);
    };
    QObject::connect(&game, &Game::changed, &game, saveWhenChosen);
    QObject::connect(&game, &Game::nameChanged, &game, saveWhenChosen);
    if (!sets)
        return;
    QObject::connect(sets, &SoundSets::changed, sets, [settings = *this, sets] { settings.saveSoundSet(*sets); });
}
