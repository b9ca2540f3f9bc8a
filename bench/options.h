// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <vector>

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
    // The device buffer sizes the game is run with through the server, in turn; empty for
    // the game's own choice.
    std::vector<int> serverBufferFrames;
    // The recording of a second sink on that server, where a steady tone plays beside each
    // session through it, so a broken pick can be told from a server that broke everyone.
    std::string serverControl;
    // Where the game places its cards' sounds, as its settings file says it: "columns" or
    // "centre"; empty for the game's default.
    std::string placement;
};

//   zelbo-bench --game PATH --floor PATH --probe PATH --sounds DIR [--rounds N]
//               [--sessions N] [--idle-seconds S] [--picks N] [--raw] [--server-recording PATH]
//               [--server-buffer-frames N[,N...]] [--server-control PATH]
//               [--placement columns|centre]
// Throws on anything it cannot take.
Options parseOptions(int argc, char **argv);
