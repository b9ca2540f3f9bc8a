// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

// steadyplayer SECONDS: plays the steady control tone once through the game's own output
// device, the way the game plays a card: the same output (its own PipeWire stream, or the
// SDL driver in SDL_AUDIODRIVER), the same buffer size or quantum, the same callback. So a cycle the server loses is lost here
// too, where a tool with a deep queue (paplay) rides through it.
//
// Its own late wake-ups must not count: both sinks run in one graph, which waits for a late
// client, and a tone 36 ms late once cost the game's stream a buffer while the tone came
// through whole. So it runs at real-time priority, as the server does, where it can.
#include "sound/soundoutput.h"
#include "measure/steadytone.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sched.h>

int main(int argc, char **argv)
{
    int seconds = 0;
    if (argc != 2 || std::from_chars(argv[1], argv[1] + std::strlen(argv[1]), seconds).ec != std::errc() || seconds < 1
        || seconds > 3600) {
        std::fputs("usage: steadyplayer SECONDS (1 to 3600)\n", stderr);
        return 2;
    }
    DeviceFormat::Samples tone;
    for (std::int16_t s : SteadyTone::mono(seconds))
        tone.insert(tone.end(), DeviceFormat::Channels, s);
    // Threads started from here on inherit it; SDL keeps it for its own when told to.
    sched_param param{};
    param.sched_priority = 20;
    (void)sched_setscheduler(0, SCHED_FIFO, &param);
    setenv("SDL_THREAD_PRIORITY_POLICY", "current", 1);
    SoundOutput device;
    if (!device.start() || !device.open()) {
        std::fputs("steadyplayer: no output device\n", stderr);
        return 1;
    }
    device.play(tone);
    return 0;
}
