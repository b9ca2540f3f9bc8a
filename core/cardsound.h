// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <vector>

// What the game asks of its sound system: play one card value's sound to its end.
// The call blocks; the game relies on that (a pair is judged only after the second
// sound has ended, and no clock tick runs meanwhile).
class CardSound
{
public:
    virtual ~CardSound() = default;

    // Plays the sound of card value 1..24 (see Cards::soundNumber) and returns when it has
    // ended. Any other value plays the alert. `place`: where it is heard, from -1 (left)
    // to 1 (right), see SoundPlace; a sound of no card is centred.
    virtual void play(int value, double place = 0.0) = 0;

    // Told at the start (true) and end (false) of a game, so a back end can keep its
    // output device open only while picks are possible. Playing works either way.
    virtual void holdDevice(bool /*hold*/) {}

    // Plays from these folders from the next game or pick on: each sound's file from the
    // first folder that has it.
    virtual void useFolders(const std::vector<std::string> & /*folders*/) {}
};
