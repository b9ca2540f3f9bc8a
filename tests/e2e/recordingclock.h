// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once
// When the frames of a recording growing on disk (raw s16le stereo 44.1 kHz, appended by a
// recorder) were played, from how the file grew.

#include <QString>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace e2e {

using SteadyTime = std::chrono::steady_clock::time_point;

// A frame cannot be on disk before it was played, and right after a write the newest frame
// is only the recorder's own transport older. So the least (now - recorded length) seen
// near a frame is its offset; it counts the recorder's delay in, never anything less.
class RecordingClock
{
public:
    // The file reached `bytes` at `at`.
    struct Seen
    {
        SteadyTime at;
        qint64 bytes;
    };

    explicit RecordingClock(QString path);
    ~RecordingClock();
    RecordingClock(const RecordingClock &) = delete;
    RecordingClock &operator=(const RecordingClock &) = delete;

    // The moment the frame at `byte` was played; nullopt if the file never got there.
    std::optional<SteadyTime> timeOf(qint64 byte) const;
    // How long the graph stood still at some moment between the two: see stoodStill().
    std::chrono::milliseconds stoodStillWithin(SteadyTime from, SteadyTime to) const;

    // How much further the recording fell behind the wall clock at one moment between
    // `from` and `to` than it had been in the two seconds before: the time the graph stood
    // still there. Null sinks that follow a timer record no gap for it; a sound card plays
    // one in every stream. One late write is not a lasting lag: it counts only with 300 ms
    // of writes after it.
    static std::chrono::milliseconds stoodStill(const std::vector<Seen> &seen, SteadyTime from, SteadyTime to);

private:
    QString m_path;
    mutable std::mutex m_mutex;
    std::vector<Seen> m_seen;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace e2e
