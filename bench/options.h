// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <string>

struct Options
{
    std::string game, floor, probe, sounds;
    int rounds = 20;
    int sessions = 3;
    double idleSeconds = 10;
    int picks = 4;
    bool raw = false;
    // A private sound server's recording of its output (bench/run.sh --through-pipewire
    // starts the server and passes it): the game's picks are measured through it too.
    std::string serverRecording;
};

//   zelbo-bench --game PATH --floor PATH --probe PATH --sounds DIR [--rounds N]
//               [--sessions N] [--idle-seconds S] [--picks N] [--raw] [--server-recording PATH]
// Throws on anything it cannot take.
Options parseOptions(int argc, char **argv);
