// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "probelog.h"

#include "clock.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace measure {

// Parses the probe's growing file into lines kept in memory and searches them by kind, time and
// leading values. Each search first takes in what was appended since the last one, so waiting is
// the same search repeated every 5 ms until a match or the deadline.
ProbeLog::ProbeLog(std::filesystem::path path)
    : m_path(std::move(path))
{
}

const std::vector<ProbeLine> &ProbeLog::lines()
{
    std::ifstream in(m_path, std::ios::binary);
    if (!in)
        return m_lines;
    in.seekg(m_offset);
    std::string text;
    // Whole lines only: the program may be half way through writing one.
    while (std::getline(in, text) && !in.eof()) {
        // Steps over the text and its newline only once the line is complete, so a half-written
        // one is read again from its start next time.
        m_offset += std::streamoff(text.size() + 1);
        std::istringstream fields(text);
        ProbeLine line;
        fields >> line.kind >> line.t;
        for (long long v; fields >> v;)
            line.values.push_back(v);
        if (!line.kind.empty())
            m_lines.push_back(std::move(line));
    }
    return m_lines;
}

std::optional<ProbeLine> ProbeLog::firstAfter(const std::string &kind, long long after,
                                              const std::vector<long long> &prefix)
{
    for (const ProbeLine &l : lines()) {
        if (l.kind != kind || l.t <= after || l.values.size() < prefix.size())
            continue;
        // With prefix {4, 1}, "xev T 4 1" matches and "xev T 4 3" does not; an empty prefix fits
        // every line.
        if (std::equal(prefix.begin(), prefix.end(), l.values.begin()))
            return l;
    }
    return std::nullopt;
}

std::optional<ProbeLine> ProbeLog::waitFor(const std::string &kind, long long after, double timeoutMs,
                                           const std::vector<long long> &prefix)
{
    const long long deadline = nowNs() + std::llround(timeoutMs * 1e6);
    for (;;) {
        if (auto l = firstAfter(kind, after, prefix))
            return l;
        // Checked after the search, so even a zero timeout looks once.
        if (nowNs() > deadline)
            return std::nullopt;
        sleepMs(5);
    }
}

} // namespace measure
