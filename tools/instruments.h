// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <optional>
#include <string>
#include <vector>

// The Instruments set before its loudness is matched: each instrument of
// BuiltinSets::Instruments playing the same short phrase, rendered from a General MIDI
// soundfont through FluidSynth, mono at `rate`. Nothing when the soundfont cannot be loaded
// or lacks one of the instruments.
namespace Instruments {

// The phrase: G4, C5, then E5 held; the drum kit plays its rhythm.
constexpr double PhraseSeconds = 1.2;

std::optional<std::vector<std::vector<double>>> render(const std::string &soundfont, int rate);

} // namespace Instruments
