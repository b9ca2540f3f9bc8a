// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Watches a recording grow (raw 16-bit stereo at the game's rate, appended by a recorder)
// and tells when each of its bytes was played: the recorder writes late by a varying
// amount, never early, so the least late write dates them all.
class RecordingWatch
{
public:
    explicit RecordingWatch(std::filesystem::path path);
    ~RecordingWatch();

    RecordingWatch(const RecordingWatch &) = delete;
    RecordingWatch &operator=(const RecordingWatch &) = delete;

    // CLOCK_MONOTONIC ns when `byte` of the recording was played; none before it was seen.
    std::optional<long long> timeOf(long long byte) const;
    // The byte of the recording being played at `t`.
    std::optional<long long> byteAt(long long t) const;

private:
    std::optional<long long> offset() const;

    struct Seen
    {
        long long t;
        long long bytes;
    };
    std::filesystem::path m_path;
    mutable std::mutex m_mutex;
    std::vector<Seen> m_seen;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
