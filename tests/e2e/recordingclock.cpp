// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "recordingclock.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdlib>

namespace e2e {

namespace {

constexpr qint64 BytesPerSecond = qint64{44100} * 4;

// How far behind the wall clock a write left the file: when it was seen, less the audio in it.
std::chrono::nanoseconds lagOf(const RecordingClock::Seen &seen)
{
    return seen.at.time_since_epoch() - std::chrono::nanoseconds(seen.bytes * 1'000'000'000 / BytesPerSecond);
}

} // namespace

RecordingClock::RecordingClock(QString path)
    : m_path(std::move(path))
{
    m_thread = std::thread([this] {
        qint64 last = -1;
        while (!m_stop) {
            const qint64 size = QFileInfo(m_path).size() & ~qint64(3);
            const auto now = std::chrono::steady_clock::now();
            if (size != last) {
                std::lock_guard lock(m_mutex);
                m_seen.push_back({now, size});
                last = size;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
}

RecordingClock::~RecordingClock()
{
    m_stop = true;
    m_thread.join();
}

std::optional<SteadyTime> RecordingClock::timeOf(qint64 byte) const
{
    std::lock_guard lock(m_mutex);
    // Offsets from the writes within two seconds of audio around the frame.
    std::optional<std::chrono::nanoseconds> offset;
    bool reached = false;
    for (const Seen &seen : m_seen) {
        reached = reached || seen.bytes >= byte;
        if (std::abs(seen.bytes - byte) > 2 * BytesPerSecond)
            continue;
        const auto o = lagOf(seen);
        if (!offset || o < *offset)
            offset = o;
    }
    if (!reached || !offset)
        return std::nullopt;
    return SteadyTime(*offset + std::chrono::nanoseconds(byte * 1'000'000'000 / BytesPerSecond));
}

std::chrono::milliseconds RecordingClock::stoodStillWithin(SteadyTime from, SteadyTime to) const
{
    std::lock_guard lock(m_mutex);
    return stoodStill(m_seen, from, to);
}

std::chrono::milliseconds RecordingClock::stoodStill(const std::vector<Seen> &seen, SteadyTime from, SteadyTime to)
{
    using namespace std::chrono;
    // A write can only be late, so the least lag of them is the true one; it grows by what
    // the graph lost in real time.
    struct Lag
    {
        SteadyTime at;
        nanoseconds lag;
    };
    std::vector<Lag> lags;
    for (const Seen &s : seen)
        if (s.at >= from - 2s && s.at <= to)
            lags.push_back({s.at, lagOf(s)});
    constexpr auto Settled = 300ms;
    std::vector<nanoseconds> leastAfter(lags.size());
    for (std::size_t i = lags.size(); i-- > 0;)
        leastAfter[i] = i + 1 < lags.size() ? std::min(lags[i].lag, leastAfter[i + 1]) : lags[i].lag;
    nanoseconds leastBefore = nanoseconds::max();
    nanoseconds most{0};
    for (std::size_t i = 0; i + 1 < lags.size(); ++i) {
        leastBefore = std::min(leastBefore, lags[i].lag);
        if (lags[i + 1].at >= from && lags.back().at - lags[i + 1].at >= Settled)
            most = std::max(most, leastAfter[i + 1] - leastBefore);
    }
    return duration_cast<milliseconds>(most);
}

} // namespace e2e
