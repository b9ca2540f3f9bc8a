// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "recordingclock.h"

#include "clock.h"
#include "statistics.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace measure {

namespace {

// Dates the bytes of a growing recording from its file size. A thread polls the size and notes
// each change with its time under a mutex; the queries copy those notes and hand them to free
// functions that work on the plain list. These rest on one measure, a write's time less the length
// of the audio up to it, and expect the writes in time order, as the thread appends them.
long long durationNs(long long bytes)
{
    // Multiplies first to keep the fraction of a second: 1764 bytes give 10,000,000 ns. The
    // product fits in 64 bits up to about 9.2e9 bytes, some 14 hours of audio.
    return bytes * 1'000'000'000LL / RecordingWrites::BytesPerSecond;
}

// How far behind the wall clock a write left the file: when it was seen, less the audio in it.
long long lateness(const RecordingWrite &w)
{
    // Includes the moment the recording began, so only differences between two latenesses mean
    // anything.
    return w.t - durationNs(w.bytes);
}

} // namespace

namespace RecordingWrites {

std::optional<long long> playedBy(const std::vector<RecordingWrite> &writes, long long byte)
{
    std::optional<long long> least;
    for (const RecordingWrite &w : writes) {
        if (w.bytes < byte)
            continue;
        // Counts back from the write by the audio after the byte: one seen at 2.0 s holding 176400
        // bytes dates byte 88200 at 1.5 s.
        const long long t = w.t - durationNs(w.bytes - byte);
        if (!least || t < *least)
            least = t;
    }
    return least;
}

std::optional<long long> recordedBy(const std::vector<RecordingWrite> &writes, long long t)
{
    std::optional<long long> bytes;
    for (const RecordingWrite &w : writes)
        if (w.t <= t)
            bytes = w.bytes;
    return bytes;
}

long long stoodStill(const std::vector<RecordingWrite> &writes, long long from, long long to)
{
    constexpr long long Before = 2'000'000'000, Settled = 300'000'000;
    // A write can only be late, so the least lateness of them is the true one; it grows by
    // what the graph lost in real time.
    std::vector<RecordingWrite> near;
    for (const RecordingWrite &w : writes)
        if (w.t >= from - Before && w.t <= to)
            near.push_back(w);
    // Each entry holds the least lateness from that write to the end, filled from the back so that
    // the loop below needs one pass.
    std::vector<long long> leastAfter(near.size());
    for (std::size_t i = near.size(); i-- > 0;)
        leastAfter[i] = i + 1 < near.size() ? std::min(lateness(near[i]), leastAfter[i + 1]) : lateness(near[i]);
    long long leastBefore = LLONG_MAX, most = 0;
    for (std::size_t i = 0; i + 1 < near.size(); ++i) {
        leastBefore = std::min(leastBefore, lateness(near[i]));
        // Latenesses of 10, 12, 60 and 55 ms, split after the second, give 55 - 10 = 45 ms lost. A
        // lone late write, as in 10, 60, 11, gives only 1, because the later 11 pulls the minimum
        // down again.
        if (near[i + 1].t >= from && near.back().t - near[i + 1].t >= Settled)
            most = std::max(most, leastAfter[i + 1] - leastBefore);
    }
    return most;
}

std::string describe(const std::vector<RecordingWrite> &writes)
{
    if (writes.size() < 2)
        return "the recording did not grow";
    const RecordingWrite &first = writes.front(), &last = writes.back();
    std::vector<double> audioPerWrite, gaps;
    long long least = lateness(first);
    for (std::size_t i = 1; i < writes.size(); ++i) {
        audioPerWrite.push_back(double(durationNs(writes[i].bytes - writes[i - 1].bytes)) / 1e6);
        gaps.push_back(double(writes[i].t - writes[i - 1].t) / 1e6);
        least = std::min(least, lateness(writes[i]));
    }
    std::string steps;
    constexpr long long Slice = 500'000'000;
    for (long long from = first.t; from <= last.t; from += Slice) {
        std::optional<long long> sliceLeast;
        // Measured against the least of the whole recording, so the best slice reads 0.0; a slice
        // without writes keeps its dash.
        for (const RecordingWrite &w : writes)
            if (w.t >= from && w.t < from + Slice)
                sliceLeast = std::min(sliceLeast.value_or(LLONG_MAX), lateness(w) - least);
        std::array<char, 32> cell{" -"};
        if (sliceLeast)
            std::snprintf(cell.data(), cell.size(), " %.1f", double(*sliceLeast) / 1e6);
        steps += cell.data();
    }
    std::array<char, 256> text{};
    std::snprintf(text.data(), text.size(),
                  "%zu writes of %.1f ms of audio (median) every %.1f ms (median); gained %.1f ms of audio in "
                  "%.1f ms; least lateness per half second, ms:",
                  writes.size(), median(audioPerWrite), median(gaps),
                  double(durationNs(last.bytes - first.bytes)) / 1e6, double(last.t - first.t) / 1e6);
    return text.data() + steps;
}

} // namespace RecordingWrites

RecordingClock::RecordingClock(std::string path)
    : m_path(std::move(path))
{
    // Started in the body, when the mutex, the list and the stop flag it uses are already
    // constructed.
    m_thread = std::thread([this] {
        long long last = -1;
        while (!m_stop) {
            std::error_code error;
            const auto size = std::filesystem::file_size(m_path, error);
            // Rounds down to a whole 4-byte stereo frame, 1027 to 1024; -1 stands for a file that
            // cannot be sized, such as one not yet made.
            const long long bytes = error ? -1 : static_cast<long long>(size) & ~3LL;
            // Read after the size, so a write may be dated late but not before the file had that
            // length.
            const long long t = nowNs();
            if (bytes >= 0 && bytes != last) {
                const std::lock_guard lock(m_mutex);
                m_seen.push_back({t, bytes});
                last = bytes;
            }
            sleepMs(0.5);
        }
    });
}

RecordingClock::~RecordingClock()
{
    // Must come before the join, which would otherwise wait forever on the polling loop.
    m_stop = true;
    m_thread.join();
}

std::vector<RecordingWrite> RecordingClock::writes() const
{
    // Copies under the lock, so the callers' calculations do not hold up the polling thread.
    const std::lock_guard lock(m_mutex);
    return m_seen;
}

std::optional<long long> RecordingClock::timeOf(long long byte, long long until) const
{
    std::vector<RecordingWrite> made = writes();
    // Cuts everything from the first write past the limit; a byte reached only by later writes
    // then has no date.
    made.erase(std::find_if(made.begin(), made.end(), [&](const RecordingWrite &w) { return w.t > until; }),
               made.end());
    return RecordingWrites::playedBy(made, byte);
}

std::optional<SteadyTime> RecordingClock::momentOf(long long byte) const
{
    const std::optional<long long> t = timeOf(byte);
    return t ? std::optional(steadyTime(*t)) : std::nullopt;
}

std::optional<long long> RecordingClock::byteAt(long long t) const
{
    return RecordingWrites::recordedBy(writes(), t);
}

long long RecordingClock::stoodStillWithin(long long from, long long to) const
{
    return RecordingWrites::stoodStill(writes(), from, to);
}

std::chrono::milliseconds RecordingClock::stoodStillWithin(SteadyTime from, SteadyTime to) const
{
    using namespace std::chrono;
    // Drops the fraction: 45.9 ms becomes 45.
    return duration_cast<milliseconds>(nanoseconds(stoodStillWithin(nanosecondsOf(from), nanosecondsOf(to))));
}

std::string RecordingClock::describe() const
{
    return RecordingWrites::describe(writes());
}

} // namespace measure
