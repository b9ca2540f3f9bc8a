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
    // The game's picks measured through a private sound server too, beside a steady tone on
    // a second sink, so a broken pick can be told from a server that broke everyone.
    bool throughPipewire = false;
    // The device buffer sizes the game is run with through the server, in turn; empty for
    // the game's own choice.
    std::vector<int> serverBufferFrames;
    // The outputs the game plays through there, in turn: "native" (its own PipeWire stream)
    // or an SDL driver ("pipewire", "pulseaudio").
    std::vector<std::string> serverOutputs{"native", "pipewire"};
    // Where the game places its cards' sounds, as its settings file says it: "columns" or
    // "centre"; empty for the game's default.
    std::string placement;
};

//   zelbo-bench --game PATH --floor PATH --probe PATH --sounds DIR [--rounds N]
//               [--sessions N] [--idle-seconds S] [--picks N] [--raw] [--through-pipewire]
//               [--server-buffer-frames N[,N...]] [--server-outputs native,pipewire,...]
//               [--placement columns|centre]
// Throws on anything it cannot take.
Options parseOptions(int argc, char **argv);
