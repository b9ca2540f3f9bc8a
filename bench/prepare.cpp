// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// Times what a game's start does with a folder of sounds: SoundBank prepares its twelve
// (decoded, converted, matched in loudness), and the last is ready. Prints each round's time
// in milliseconds; /usr/bin/time -v around it tells the memory they take.
//   zelbo-prepare FOLDER [ROUNDS]
#include "sound/sdllibrary.h"
#include "sound/soundbank.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: zelbo-prepare FOLDER [ROUNDS]\n");
        return 2;
    }
    const Sdl *sdl = Sdl::get();
    if (!sdl) {
        std::fprintf(stderr, "SDL could not be loaded\n");
        return 2;
    }
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        {
            SoundBank bank({argv[1]});
            bank.start(*sdl);
            for (int value = 1; value <= Cards::Pairs; ++value)
                bank.soundFor(value);
        }
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        std::printf("%.1f\n", took.count());
    }
    return 0;
}
