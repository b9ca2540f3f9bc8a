// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "sound/deviceformat.h"

// What plays when a card's sound cannot: a soft "bip-bop", high then low, plainly not a
// card, at the card sounds' loudness.
DeviceFormat::Samples alertSound();
