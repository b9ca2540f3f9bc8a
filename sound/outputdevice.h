// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "sound/deviceformat.h"
#include "sound/panlaw.h"

// Where the card sounds are heard: one sound at a time, each to its end.
//
// No output (nothing answers, or nothing opens): open() fails and nothing plays. An output
// lost mid-sound ends that sound at once; the next open() gives it up and opens whatever
// output is there by then.
class OutputDevice
{
public:
    virtual ~OutputDevice() = default;

    // Opens the output unless it is open already.
    virtual bool open() = 0;
    // Closing may wait on the output; this lets a thread of its own pay it. The next
    // open() waits for that.
    virtual void closeLater() = 0;
    // True from opening the output until it has been closed again.
    virtual bool isOpen() const = 0;

    // Plays `sound` on the open output and returns when it has been heard to its end, or at
    // once when the output is lost. Each channel is scaled by its gain as it is copied out,
    // so placing a sound prepares nothing at the click.
    virtual void play(const DeviceFormat::Samples &sound, PanLaw::Gains gains = {}) = 0;

protected:
    OutputDevice() = default;
    OutputDevice(const OutputDevice &) = default;
    OutputDevice &operator=(const OutputDevice &) = default;
};
