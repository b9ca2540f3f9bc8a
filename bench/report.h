// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "options.h"
#include "sampler.h"

// Prints the table of the game against the floor, with the game's picks through the sound
// server beside them when it was measured (and with --raw every sample), and returns the
// exit status: 0 when every target was met, 1 otherwise.
int printReport(const Measurements &game, const Measurements &floor, const Measurements &server, const Options &options);
