// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

// This process's environment, as NAME=value strings.
std::vector<std::string> currentEnvironment();

// Starts argv[0] (looked up on PATH) with exactly `env`, its output appended to `log`.
pid_t spawnProcess(const std::vector<std::string> &argv, const std::vector<std::string> &env,
                   const std::filesystem::path &log);

// The wait status of a child, once it has ended.
int waitExit(pid_t pid);

// Runs a command to its end and returns what it printed; throws if it failed.
// A tool run to its end (measure::run), its standard output; throws on failure.
std::string runCommand(const std::vector<std::string> &argv);
