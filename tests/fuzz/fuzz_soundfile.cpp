// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// A player's sound file, as the options window checks one before taking their folder: the
// whole decode and conversion the game would make of it, through the game's one checker.

#include "fuzzfile.h"

#include "core/soundfilechecker.h"
#include "sound/sdlsoundfilechecker.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

// The game's checker: this line and the include above are all that name it.
using GameSoundFileChecker = SdlSoundFileChecker;

const SoundFileChecker &checker()
{
    static const GameSoundFileChecker game;
    return game;
}

std::string decodeError(const std::uint8_t *data, std::size_t size)
{
    return checker().decodeError(
        QFile::encodeName(FuzzFile::write(QStringLiteral("01.dat"), data, size)).toStdString());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int * /*argc*/, char *** /*argv*/)
{
    // No sound card: nothing here plays, but a decoder that starts its audio finds one.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // A checker that cannot tell says nothing against any file, and every input would pass
    // unchecked: an empty file is a sound to no decoder.
    if (decodeError(nullptr, 0).empty()) {
        std::fprintf(stderr, "fuzz_soundfile: the checker takes an empty file: is its decoder missing?\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    decodeError(data, size);
    return 0;
}
