// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <chrono>
#include <cmath>
#include <thread>

#include <time.h>

// The probe stamps its lines on CLOCK_MONOTONIC: the bench reads the same clock.
inline long long nowNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

inline void sleepMs(double ms)
{
    std::this_thread::sleep_for(std::chrono::microseconds(std::llround(ms * 1000)));
}
