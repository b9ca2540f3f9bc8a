// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <atomic>
#include <climits>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// How a recording (raw 16-bit stereo at the game's rate, appended by a recorder) grew: the
// length it had reached at each moment it was seen to grow, CLOCK_MONOTONIC ns.
struct RecordingWrite
{
    long long t;
    long long bytes;
};

// When bytes of such a recording were played, from how it grew. A byte cannot be on disk
// before it was played, so each write bounds every byte it holds: the recorder writes late
// by a varying amount, and the server may drop a stretch of the recording, never add one.
// So a byte is dated by the least late write at or after it, and only by such writes: one
// before a lost stretch would date the bytes after it early by the stretch. The sink takes
// a quantum at a time, so a date may be up to a quantum early against a steady play-out.
//
// Where the graph's quantum changes, the recording stops matching the clock: when it goes
// back from 256 frames to its resting 1024 (the game's stream gone), every write after is
// some 34 ms less late than every write before (23 ms from 512). So writes made after such
// a change must not date bytes played before it: the caller says until when to look.
namespace RecordingWrites {

// CLOCK_MONOTONIC ns by which `byte` had been played; none before a write reached it.
std::optional<long long> playedBy(const std::vector<RecordingWrite> &writes, long long byte);
// A byte played by `t` (the recording's length then): where to look for what started at `t`
// or later. None before the first write seen.
std::optional<long long> recordedBy(const std::vector<RecordingWrite> &writes, long long t);
// The writes, the audio gained against the time that passed, and the least lateness in
// each half second (it steps up where a stretch was lost), for --raw.
std::string describe(const std::vector<RecordingWrite> &writes);

} // namespace RecordingWrites

// Notes how a recording grows, from a thread of its own, and dates its bytes by that.
class RecordingWatch
{
public:
    explicit RecordingWatch(std::filesystem::path path);
    ~RecordingWatch();

    RecordingWatch(const RecordingWatch &) = delete;
    RecordingWatch &operator=(const RecordingWatch &) = delete;

    // From the writes made by `until` alone: while the graph ran at the byte's quantum.
    std::optional<long long> timeOf(long long byte, long long until = LLONG_MAX) const;
    std::optional<long long> byteAt(long long t) const;
    std::string describe() const;

private:
    std::vector<RecordingWrite> writes() const;

    std::filesystem::path m_path;
    mutable std::mutex m_mutex;
    std::vector<RecordingWrite> m_seen;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
