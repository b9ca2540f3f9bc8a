// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "recording.h"

#include "clock.h"
#include "sound/sdlcardsound.h"

#include <system_error>

namespace {

constexpr long long BytesPerSecond = SdlCardSound::Rate * SdlCardSound::Channels * 2;

} // namespace

RecordingWatch::RecordingWatch(std::filesystem::path path) : m_path(std::move(path))
{
    m_thread = std::thread([this] {
        long long last = -1;
        while (!m_stop) {
            std::error_code error;
            const auto size = std::filesystem::file_size(m_path, error);
            const long long bytes = error ? -1 : static_cast<long long>(size) & ~3LL;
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
    m_stop = true;
    m_thread.join();
}

std::optional<long long> RecordingWatch::offset() const
{
    std::lock_guard lock(m_mutex);
    std::optional<long long> least;
    for (const Seen &s : m_seen) {
        const long long o = s.t - s.bytes * 1'000'000'000LL / BytesPerSecond;
        if (!least || o < *least)
            least = o;
    }
    return least;
}

std::optional<long long> RecordingWatch::timeOf(long long byte) const
{
    {
        std::lock_guard lock(m_mutex);
        if (m_seen.empty() || m_seen.back().bytes < byte)
            return std::nullopt;
    }
    const auto o = offset();
    return o ? std::optional(*o + byte * 1'000'000'000LL / BytesPerSecond) : std::nullopt;
}

std::optional<long long> RecordingWatch::byteAt(long long t) const
{
    const auto o = offset();
    if (!o)
        return std::nullopt;
    return t < *o ? 0 : ((t - *o) * BytesPerSecond / 1'000'000'000LL) & ~3LL;
}
