// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// The settings file, restored into a game and its sound sets as at start-up; then what was
// taken is saved, and the file saved restored into a new game, which must make the same
// choices: whatever the game took from a file, it keeps across its next start.

#include "fuzzfile.h"
#include "support/fakes.h"

#include "core/game.h"
#include "core/settings.h"
#include "core/soundfilechecker.h"
#include "core/soundsets.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Takes every file: restoring a folder only looks that it is one, and this target is the
// settings', not the sound files'.
class AnySoundFile : public SoundFileChecker
{
public:
    SoundFileCheck check(int /*fd*/) const override { return {}; }
};

// A game and its sound sets, as app/main.cpp builds them, with no sound.
struct Player
{
    FakeSound sound;
    AnySoundFile checker;
    Game game{sound, orderedDeal()};
    SoundSets sets{sound, checker, {"classic"}, {"notes"}, {"instruments"}};

    explicit Player(const QString &settings) { SettingsFile(settings).restoreChoices(game, &sets); }
};

QString choicesOf(const Player &player)
{
    const Game &game = player.game;
    return QStringLiteral("name \"%1\", seconds %2, pairs %3, placement %4, others \"%5\", computer %6, sounds \"%7\"")
        .arg(game.name())
        .arg(game.duration())
        .arg(game.board().pairs)
        .arg(int(game.placement()))
        .arg(game.otherPlayers().join(QStringLiteral("\", \"")))
        .arg(int(game.computerLevel()))
        .arg(player.sets.chosen().setting());
}

[[noreturn]] void fault(const char *what, const QString &detail)
{
    std::fprintf(stderr, "fuzz_settings: %s\n%s\n", what, qUtf8Printable(detail));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto restored = std::make_unique<Player>(FuzzFile::write(QStringLiteral("zelbo.conf"), data, size));

    const SettingsFile saved(FuzzFile::path(QStringLiteral("saved.conf")));
    QFile::remove(saved.path());
    if (!saved.saveGameChoices(restored->game) || !saved.saveSoundSet(restored->sets))
        fault("cannot write", saved.path());
    // Read from the disk: the same path would be restored from what QSettings kept of it.
    QFile file(saved.path());
    if (!file.open(QIODevice::ReadOnly))
        fault("cannot read", saved.path());
    const QByteArray written = file.readAll();

    const auto again = std::make_unique<Player>(FuzzFile::write(QStringLiteral("written.conf"), written));
    if (choicesOf(*again) != choicesOf(*restored))
        fault("the choices saved do not restore the same",
              QStringLiteral("  restored: %1\n  saved and restored: %2\n  the file saved:\n%3")
                  .arg(choicesOf(*restored), choicesOf(*again), QString::fromUtf8(written)));
    return 0;
}
