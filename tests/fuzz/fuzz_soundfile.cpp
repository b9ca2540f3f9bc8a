// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// A player's sound file, as the options window checks one before taking their folder: the
// whole decode and conversion the game would make of it, through the game's one checker.

#include "fuzzfile.h"

#include "core/soundfilechecker.h"
#include "core/regularfile.h"
#include "sound/cardsoundfilechecker.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// The game's checker: this line and the include above are all that name it.
using GameSoundFileChecker = CardSoundFileChecker;

const SoundFileChecker &checker()
{
    static const GameSoundFileChecker game;
    return game;
}

SoundFileCheck check(const std::uint8_t *data, std::size_t size)
{
    // Opened as the game opens a player's file.
    const RegularFile::Opened file = RegularFile::openForReading(FuzzFile::write(QStringLiteral("01.dat"), data, size));
    if (!file.isOpen()) {
        std::fprintf(stderr, "fuzz_soundfile: cannot open the input's file\n");
        std::abort();
    }
    SoundFileCheck checked = checker().check(file.fd);
    ::close(file.fd);
    return checked;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int * /*argc*/, char *** /*argv*/)
{
    // No sound card: nothing here plays, but a decoder that starts its audio finds one.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Without its decoder the checker refuses every input unread, and nothing is fuzzed.
    const SoundFileCheck empty = check(nullptr, 0);
    if (empty.fault == SoundFileCheck::Fault::NoDecoder || empty.fault == SoundFileCheck::Fault::None) {
        std::fprintf(stderr, "fuzz_soundfile: the checker takes an empty file, or has no decoder\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    (void)check(data, size);
    return 0;
}
