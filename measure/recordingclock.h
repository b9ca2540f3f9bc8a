// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once
// When the frames of a recording growing on disk (raw s16le stereo at the game's rate,
// appended by a recorder) were played, from how the file grew. Times are steady_clock
// nanoseconds, which on Linux is CLOCK_MONOTONIC: the probe's clock too.

#include <atomic>
#include <chrono>
#include <climits>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace measure {

// The same moments as std::chrono keeps them.
using SteadyTime = std::chrono::steady_clock::time_point;
inline SteadyTime steadyTime(long long ns)
{
    return SteadyTime(std::chrono::nanoseconds(ns));
}
inline long long nanosecondsOf(SteadyTime t)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// The recording had reached `bytes` when it was seen at `t`.
struct RecordingWrite
{
    long long t;
    long long bytes;
};

// A byte cannot be on disk before it was played, so each write bounds every byte it holds:
// the recorder writes late by a varying amount, and the server may drop a stretch of the
// recording, never add one. So a byte is dated by the least late write at or after it, and
// only by such writes: one before a lost stretch would date the bytes after it early by
// the stretch. The sink takes a quantum at a time, so a date may be up to a quantum early
// against a steady play-out.
//
// Where the graph's quantum changes, the recording stops matching the clock: when it goes
// back from 256 frames to its resting 1024 (the game's stream gone), every write after is
// some 34 ms less late than every write before (23 ms from 512). So writes made after such
// a change must not date bytes played before it: the caller says until when to look.
namespace RecordingWrites {

constexpr long long BytesPerSecond = 44100LL * 2 * 2;

// When `byte` had been played; none before a write reached it.
std::optional<long long> playedBy(const std::vector<RecordingWrite> &writes, long long byte);
// A byte played by `t` (the recording's length then): where to look for what started at `t`
// or later. None before the first write seen.
std::optional<long long> recordedBy(const std::vector<RecordingWrite> &writes, long long t);
// How much further the recording fell behind the wall clock at one moment between `from`
// and `to` than it had been in the two seconds before: the time the graph stood still
// there, in ns. Null sinks that follow a timer record no gap for it; a sound card plays one
// in every stream. One late write is not a lasting lag: it counts only with 300 ms of
// writes after it.
long long stoodStill(const std::vector<RecordingWrite> &writes, long long from, long long to);
// The writes, the audio gained against the time that passed, and the least lateness in
// each half second (it steps up where a stretch was lost).
std::string describe(const std::vector<RecordingWrite> &writes);

} // namespace RecordingWrites

// Notes how a recording grows, from a thread of its own, and dates its bytes by that.
class RecordingClock
{
public:
    explicit RecordingClock(std::string path);
    ~RecordingClock();
    RecordingClock(const RecordingClock &) = delete;
    RecordingClock &operator=(const RecordingClock &) = delete;

    // From the writes made by `until` alone: while the graph ran at the byte's quantum.
    std::optional<long long> timeOf(long long byte, long long until = LLONG_MAX) const;
    std::optional<SteadyTime> momentOf(long long byte) const;
    std::optional<long long> byteAt(long long t) const;
    long long stoodStillWithin(long long from, long long to) const;
    std::chrono::milliseconds stoodStillWithin(SteadyTime from, SteadyTime to) const;
    std::string describe() const;
    std::vector<RecordingWrite> writes() const;

private:
    std::string m_path;
    mutable std::mutex m_mutex;
    std::vector<RecordingWrite> m_seen;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace measure
