// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

namespace measure {

// The probe stamps its lines on CLOCK_MONOTONIC, and so does every clock here (steady_clock
// is CLOCK_MONOTONIC on Linux): nanoseconds.
inline long long nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

inline void sleepMs(double ms)
{
    std::this_thread::sleep_for(std::chrono::microseconds(std::llround(ms * 1000)));
}

} // namespace measure
