// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "settings.h"

#include "board.h"
#include "game.h"
#include "playername.h"
#include "regularfile.h"
#include "soundsets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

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

// A few short keys; a file longer than this is none the game wrote, and is read up to its
// last whole line within it.
constexpr qint64 MaxBytes = qint64{64} * 1024;

// QSettings opens the file it is given by itself, and reads it again before each save: a
// FIFO in its place holds the game for good, and a save through a link to a device puts a
// file in the device's stead. So QSettings gets a private copy of the bytes read through
// RegularFile, and a save puts that copy, as a whole, in the file's place, only where a
// regular file or nothing was found.
class SettingsCopy
{
public:
    explicit SettingsCopy(QString path)
        : m_path(std::move(path))
    {
        RegularFile::Contents contents = RegularFile::read(m_path, MaxBytes + 1);
        if (!contents.isRead() && !contents.missing)
            return; // anything there that cannot be read is left alone, never written over
        m_missing = contents.missing;
        QByteArray &bytes = contents.bytes;
        if (bytes.size() > MaxBytes)
            bytes.truncate(bytes.lastIndexOf('\n', MaxBytes - 1) + 1);
        const QString copy = m_dir.filePath(QStringLiteral("zelbo.conf"));
        QFile file(copy);
        if (!m_dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return;
        file.close();
        m_settings = std::make_unique<QSettings>(copy, QSettings::IniFormat);
    }

    // The file's settings to restore: null when it is missing or could not be read.
    const QSettings *restored() const { return m_missing ? nullptr : m_settings.get(); }
    // Those to change and save: null when the file could not be read.
    QSettings *toSave() { return m_settings.get(); }

    bool save()
    {
        if (!m_settings)
            return false;
        m_settings->sync();
        if (m_settings->status() != QSettings::NoError)
            return false;
        const RegularFile::Contents copy = RegularFile::read(m_settings->fileName(), MaxBytes * 2);
        if (!copy.isRead())
            return false;
        // On a first run the folder is not there yet.
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        QSaveFile file(m_path);
        return file.open(QIODevice::WriteOnly) && file.write(copy.bytes) == copy.bytes.size() && file.commit();
    }

private:
    QString m_path;
    QTemporaryDir m_dir;
    bool m_missing = false;
    std::unique_ptr<QSettings> m_settings;
};

bool writeChoices(const QString &path, const GameChoices &choices)
{
    SettingsCopy copy(path);
    QSettings *settings = copy.toSave();
    if (!settings)
        return false;
    settings->setValue(NameKey, choices.name);
    settings->setValue(SecondsKey, choices.seconds);
    settings->setValue(PairsKey, choices.pairs);
    settings->setValue(PlacementKey, choices.placement == Placement::Centre ? CentreValue : ColumnsValue);
    settings->setValue(PlayersKey, QStringList{choices.name} + choices.otherPlayers);
    settings->setValue(ComputerKey, ComputerValues[std::size_t(choices.computer)]);
    return copy.save();
}

void restoreGame(const QSettings &settings, Game &game)
{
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

void restoreSounds(const QSettings &settings, SoundSets &sets)
{
    if (settings.contains(SoundsKey))
        sets.restore(settings.value(SoundsKey).toString());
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
    const SettingsCopy copy(m_path);
    if (const QSettings *settings = copy.restored(); settings && settings->status() == QSettings::NoError)
        restoreGame(*settings, game);
}

bool SettingsFile::saveGameChoices(const Game &game) const
{
    return writeChoices(m_path, choicesOf(game));
}

void SettingsFile::restoreSoundSet(SoundSets &sets) const
{
    const SettingsCopy copy(m_path);
    if (const QSettings *settings = copy.restored(); settings && settings->status() == QSettings::NoError)
        restoreSounds(*settings, sets);
}

bool SettingsFile::saveSoundSet(const SoundSets &sets) const
{
    SettingsCopy copy(m_path);
    QSettings *settings = copy.toSave();
    if (!settings)
        return false;
    settings->setValue(SoundsKey, sets.chosen().setting());
    return copy.save();
}

void SettingsFile::restoreChoices(Game &game, SoundSets *sets) const
{
    const SettingsCopy copy(m_path);
    const QSettings *settings = copy.restored();
    if (!settings || settings->status() != QSettings::NoError)
        return;
    restoreGame(*settings, game);
    if (sets)
        restoreSounds(*settings, *sets);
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
