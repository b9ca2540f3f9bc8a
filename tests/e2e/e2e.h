// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once
// Drives the real game on an X display: xdotool for input, ImageMagick's import for the
// screen, SDL's disk audio driver for what the game played.

#include "accessibility.h"
#include "display.h"
#include "measure/ear.h"
#include "files.h"
#include "parts.h"
#include "player.h"
#include "screen.h"
#include "wait.h"
