// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <set>
#include <string>

#include <sys/types.h>

// What /proc says a process has used so far.
struct Usage
{
    long long ticks = 0;    // utime + stime of the whole process, all threads ever
    long long cpuNs = 0;    // time on a CPU of the threads alive now
    long long switches = 0; // context switches of the threads alive now
    std::set<std::string> threads;
};

Usage readUsage(pid_t pid);

// What a process used while it was left alone for a while.
struct IdleSample
{
    double cpuMs;
    double wakeUps; // -1 when a thread ended in between and took its count with it
};

IdleSample idleOver(pid_t pid, double seconds);
