// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "usage.h"

#include "measure/clock.h"
#include "measure/files.h"

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <unistd.h>

using measure::sleepMs;

namespace fs = std::filesystem;

Usage readUsage(pid_t pid)
{
    Usage u;
    const fs::path proc = "/proc/" + std::to_string(pid);
    const std::string stat = measure::readText((proc / "stat").string());
    // Fields after the command name, which ends at the last ')': state is field 3.
    std::istringstream after(stat.substr(stat.rfind(')') + 2));
    std::vector<std::string> f{"", "", ""};
    for (std::string v; after >> v;)
        f.push_back(v);
    if (f.size() < 16)
        throw std::runtime_error("cannot read " + (proc / "stat").string());
    u.ticks = std::stoll(f[14]) + std::stoll(f[15]);
    for (const auto &task : fs::directory_iterator(proc / "task")) {
        u.threads.insert(task.path().filename());
        std::istringstream sched(measure::readText((task.path() / "schedstat").string()));
        long long ns = 0;
        sched >> ns;
        u.cpuNs += ns;
        std::istringstream status(measure::readText((task.path() / "status").string()));
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("voluntary_ctxt_switches:") || line.starts_with("nonvoluntary_ctxt_switches:"))
                u.switches += std::stoll(line.substr(line.find(':') + 1));
        }
    }
    return u;
}

IdleSample idleOver(pid_t pid, double seconds)
{
    const Usage a = readUsage(pid);
    sleepMs(seconds * 1000);
    const Usage b = readUsage(pid);
    const double tickMs = 1000.0 / double(sysconf(_SC_CLK_TCK));
    // A thread that ended in between took its figures with it: fall back to the coarse total.
    if (a.threads != b.threads)
        return {double(b.ticks - a.ticks) * tickMs, -1};
    return {double(b.cpuNs - a.cpuNs) / 1e6, double(b.switches - a.switches)};
}
