// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "core/deck.h"

#include <array>

// What the game's own sets hold, file by file: read by the synthesiser that makes them and by
// the game that names them, so a file and its name cannot part. Standard C++ only, for the
// synthesiser; the names are marked for translation (context "SoundSet") and translated
// where they are said.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x // Qt's own definition, for the synthesiser
#endif

namespace BuiltinSets {

// Classic: what each synthesised sound is, in a word or two.
// clang-format off
constexpr std::array<const char *, Deck::Pairs> ClassicNames{
    QT_TRANSLATE_NOOP("SoundSet", "bell"),
    QT_TRANSLATE_NOOP("SoundSet", "bird"),
    QT_TRANSLATE_NOOP("SoundSet", "plucked string"),
    QT_TRANSLATE_NOOP("SoundSet", "drums"),
    QT_TRANSLATE_NOOP("SoundSet", "singing voice"),
    QT_TRANSLATE_NOOP("SoundSet", "flute trill"),
    QT_TRANSLATE_NOOP("SoundSet", "jaw harp"),
    QT_TRANSLATE_NOOP("SoundSet", "marimba"),
    QT_TRANSLATE_NOOP("SoundSet", "laser"),
    QT_TRANSLATE_NOOP("SoundSet", "wood block"),
    QT_TRANSLATE_NOOP("SoundSet", "organ"),
    QT_TRANSLATE_NOOP("SoundSet", "fanfare"),
};
// clang-format on

// Notes: semitones above C4 (equal temperament, A4 = 440 Hz), climbing the major pentatonic
// scale, and the note's name.
struct Note
{
    int stepsAboveC4;
    const char *name;
};
// clang-format off
constexpr std::array<Note, Deck::Pairs> Notes{{
    {0, QT_TRANSLATE_NOOP("SoundSet", "C4")},  {2, QT_TRANSLATE_NOOP("SoundSet", "D4")},
    {4, QT_TRANSLATE_NOOP("SoundSet", "E4")},  {7, QT_TRANSLATE_NOOP("SoundSet", "G4")},
    {9, QT_TRANSLATE_NOOP("SoundSet", "A4")},  {12, QT_TRANSLATE_NOOP("SoundSet", "C5")},
    {14, QT_TRANSLATE_NOOP("SoundSet", "D5")}, {16, QT_TRANSLATE_NOOP("SoundSet", "E5")},
    {19, QT_TRANSLATE_NOOP("SoundSet", "G5")}, {21, QT_TRANSLATE_NOOP("SoundSet", "A5")},
    {24, QT_TRANSLATE_NOOP("SoundSet", "C6")}, {26, QT_TRANSLATE_NOOP("SoundSet", "D6")},
}};
// clang-format on

// Instruments: the General MIDI bank and program each is rendered from, whether it holds a
// long note by rolling it (struck again and again, as a xylophone player does), and its name.
// Bank 128 is the percussion bank: its program 0 is the standard drum kit.
struct Instrument
{
    int bank;
    int program;
    bool rolls;
    const char *name;
};
constexpr int PercussionBank = 128;
constexpr std::array<Instrument, Deck::Pairs> Instruments{{
    {0, 0, false, QT_TRANSLATE_NOOP("SoundSet", "piano")},
    {0, 40, false, QT_TRANSLATE_NOOP("SoundSet", "violin")},
    {0, 56, false, QT_TRANSLATE_NOOP("SoundSet", "trumpet")},
    {0, 73, false, QT_TRANSLATE_NOOP("SoundSet", "flute")},
    {0, 24, false, QT_TRANSLATE_NOOP("SoundSet", "guitar")},
    {PercussionBank, 0, false, QT_TRANSLATE_NOOP("SoundSet", "drum kit")},
    {0, 13, true, QT_TRANSLATE_NOOP("SoundSet", "xylophone")},
    {0, 19, false, QT_TRANSLATE_NOOP("SoundSet", "organ")},
    {0, 71, false, QT_TRANSLATE_NOOP("SoundSet", "clarinet")},
    {0, 46, false, QT_TRANSLATE_NOOP("SoundSet", "harp")},
    {0, 42, false, QT_TRANSLATE_NOOP("SoundSet", "cello")},
    {0, 21, false, QT_TRANSLATE_NOOP("SoundSet", "accordion")},
}};

} // namespace BuiltinSets
