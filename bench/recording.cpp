// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "recording.h"

#include "clock.h"
#include "statistics.h"
#include "sound/sdlcardsound.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <system_error>

namespace {

// Two bytes for each 16-bit sample, so this goes with the format the recording is made in.
constexpr long long BytesPerSecond = static_cast<long long>(SdlCardSound::Rate) * SdlCardSound::Channels * 2;

// Multiplies before dividing, so a part of a second is not lost to integer division. The product
// fits in 64 bits up to about 9.2 GB of recording.
long long durationNs(long long bytes)
{
    return bytes * 1'000'000'000LL / BytesPerSecond;
}

// The least (write time - length then) of all writes: how late the least late write was.
long long leastLateness(const std::vector<RecordingWrite> &writes)
{
    // Needs at least one write; describe has turned away shorter lists before it calls this.
    long long least = writes.front().t - durationNs(writes.front().bytes);
    for (const RecordingWrite &w : writes)
        least = std::min(least, w.t - durationNs(w.bytes));
    return least;
}

} // namespace

namespace RecordingWrites {

// Each write that reaches the byte gives a date: its time less the audio it holds past the byte. A
// write at 100 ms with 10 ms beyond says 90; one at 120 ms with 40 ms beyond says 80, and 80 is
// returned.
std::optional<long long> playedBy(const std::vector<RecordingWrite> &writes, long long byte)
{
    std::optional<long long> least;
    for (const RecordingWrite &w : writes) {
        if (w.bytes < byte)
            continue;
        const long long t = w.t - durationNs(w.bytes - byte);
        if (!least || t < *least)
            least = t;
    }
    return least;
}

// Relies on the writes being in order of time: the last one that passes the test wins.
std::optional<long long> recordedBy(const std::vector<RecordingWrite> &writes, long long t)
{
    std::optional<long long> bytes;
    for (const RecordingWrite &w : writes)
        if (w.t <= t)
            bytes = w.bytes;
    return bytes;
}

std::string describe(const std::vector<RecordingWrite> &writes)
{
    // Steps and gaps lie between neighbours, so one write alone would leave both lists empty.
    if (writes.size() < 2)
        return "the recording did not grow";
    const RecordingWrite &first = writes.front(), &last = writes.back();
    std::vector<double> audioPerWrite, gaps;
    for (std::size_t i = 1; i < writes.size(); ++i) {
        audioPerWrite.push_back(double(durationNs(writes[i].bytes - writes[i - 1].bytes)) / 1e6);
        gaps.push_back(double(writes[i].t - writes[i - 1].t) / 1e6);
    }
    // Taken off every lateness below. Time less length still holds the moment the recording began,
    // so only the differences mean anything.
    const long long least = leastLateness(writes);
    std::string steps;
    constexpr long long Slice = 500'000'000;
    // Slices count from the first write, and <= makes sure that the last write falls in one.
    // Writes spread over 1.2 s give three cells.
    for (long long from = first.t; from <= last.t; from += Slice) {
        std::optional<long long> sliceLeast;
        for (const RecordingWrite &w : writes)
            if (w.t >= from && w.t < from + Slice) {
                const long long late = w.t - durationNs(w.bytes) - least;
                sliceLeast = sliceLeast ? std::min(*sliceLeast, late) : late;
            }
        // Stays as it is for a slice in which nothing was written.
        std::array<char, 32> cell{" -"};
        if (sliceLeast)
            std::snprintf(cell.data(), cell.size(), " %.1f", double(*sliceLeast) / 1e6);
        steps += cell.data();
    }
    std::array<char, 256> text{};
    std::snprintf(text.data(), text.size(),
                  "%zu writes of %.1f ms of audio (median) every %.1f ms (median); gained %.1f ms of audio in "
                  "%.1f ms; least lateness per half second, ms:",
                  writes.size(), median(audioPerWrite), median(gaps), double(durationNs(last.bytes - first.bytes)) / 1e6,
                  double(last.t - first.t) / 1e6);
    return text.data() + steps;
}

} // namespace RecordingWrites

RecordingWatch::RecordingWatch(std::filesystem::path path) : m_path(std::move(path))
{
    // Started in the body, when the members the thread uses are already built.
    m_thread = std::thread([this] {
        // No real length is -1, so even a file of 0 bytes is noted when first seen.
        long long last = -1;
        while (!m_stop) {
            std::error_code error;
            const auto size = std::filesystem::file_size(m_path, error);
            // Rounds down to a whole stereo frame of 4 bytes: 1027 becomes 1024.
            const long long bytes = error ? -1 : static_cast<long long>(size) & ~3LL;
            // Read after the size, so a length is never stamped earlier than it was reached.
            const long long now = nowNs();
            if (bytes >= 0 && bytes != last) {
                std::lock_guard lock(m_mutex);
                m_seen.push_back({now, bytes});
                last = bytes;
            }
            sleepMs(0.5);
        }
    });
}

RecordingWatch::~RecordingWatch()
{
    // The thread uses the members, so it must have ended before they go. The wait is about one
    // sleep at most.
    m_stop = true;
    m_thread.join();
}

std::vector<RecordingWrite> RecordingWatch::writes() const
{
    // Hands out a copy, so callers can work through it while the thread goes on adding.
    std::lock_guard lock(m_mutex);
    return m_seen;
}

std::optional<long long> RecordingWatch::timeOf(long long byte, long long until) const
{
    std::vector<RecordingWrite> made = writes();
    // Times only rise in this list, so everything from the first write past the limit can go.
    made.erase(std::find_if(made.begin(), made.end(), [&](const RecordingWrite &w) { return w.t > until; }), made.end());
    return RecordingWrites::playedBy(made, byte);
}

std::optional<long long> RecordingWatch::byteAt(long long t) const
{
    return RecordingWrites::recordedBy(writes(), t);
}

std::string RecordingWatch::describe() const
{
    return RecordingWrites::describe(writes());
}
