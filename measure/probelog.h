// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <filesystem>
#include <ios>
#include <optional>
#include <string>
#include <vector>

namespace measure {

// One line the preloaded probe wrote (probe.c lists the kinds): "kind time values...".
struct ProbeLine
{
    std::string kind;
    long long t = 0;
    std::vector<long long> values;
};

// The probe's file, read as it grows: only the new bytes each time.
class ProbeLog
{
public:
    explicit ProbeLog(std::filesystem::path path);

    const std::vector<ProbeLine> &lines();

    // The first line of `kind` after `after` (and with values starting `prefix`), if any.
    std::optional<ProbeLine> firstAfter(const std::string &kind, long long after,
                                        const std::vector<long long> &prefix = {});

    // As firstAfter, waiting up to timeoutMs for the program to write it.
    std::optional<ProbeLine> waitFor(const std::string &kind, long long after, double timeoutMs,
                                     const std::vector<long long> &prefix = {});

private:
    std::filesystem::path m_path;
    std::streamoff m_offset = 0;
    std::vector<ProbeLine> m_lines;
};

} // namespace measure
