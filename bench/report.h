#pragma once

#include "options.h"
#include "sampler.h"

// Prints the table of the game against the floor (and with --raw every sample) and returns
// the exit status: 0 when every target was met, 1 otherwise.
int printReport(const Samples &game, const Samples &floor, const Options &options);
