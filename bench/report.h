// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "options.h"
#include "sampler.h"

#include <vector>

// Prints the table of the game against the floor, then the game's picks through the sound
// server at each buffer size when they were measured (and with --raw every sample), and
// returns the exit status: 0 when every target was met, 1 otherwise. The server's figures
// are reported, not judged.
int printReport(const Measurements &game, const Measurements &floor, const std::vector<ServerRun> &server,
                const Options &options);
