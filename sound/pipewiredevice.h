// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "sound/outputdevice.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <semaphore>
#include <thread>

struct PipeWire;
struct pw_stream;

// The game's own output through a PipeWire server: a stream whose buffers are filled inside
// the server's cycle, on its real-time thread, so a sound waits for no thread of ours
// between the click and the graph. The process callback copies the playing sound's next
// frames and nothing else: no lock, no allocation, no I/O.
//
// While the stream is open it asks the graph for a small quantum (`node.latency`), so a
// sound starts within a cycle of the click; closing it gives the quantum back.
//
// libpipewire is loaded at run time, at the first open(). A server gone mid-sound ends that
// sound at once; the next open() connects again, to whatever server is there by then.
class PipeWireDevice : public OutputDevice
{
public:
    // The quantum asked for while open, in frames at the device's rate.
    static constexpr int QuantumFrames = 256;

    // `quantumFrames`: 0 for QuantumFrames. `library` gives PipeWire's functions: libpipewire
    // itself by default, loaded at the first open().
    explicit PipeWireDevice(int quantumFrames = 0, const PipeWire *(*library)() = nullptr);
    ~PipeWireDevice() override;

    PipeWireDevice(const PipeWireDevice &) = delete;
    PipeWireDevice &operator=(const PipeWireDevice &) = delete;

    bool open() override;
    void closeLater() override;
    bool isOpen() const override { return m_open; }
    void play(const DeviceFormat::Samples &sound, PanLaw::Gains gains = {}) override;

private:
    using Clock = std::chrono::steady_clock;
    struct Stream;

    static void onProcess(void *data);
    static void onStateChanged(void *data, int old, int state, const char *error);
    void process(pw_stream *stream);
    void closeNow();
    void joinCloser();

    const PipeWire *(*m_library)();
    const PipeWire *m_pw = nullptr;
    int m_quantumFrames;
    std::unique_ptr<Stream> m_stream;
    std::atomic<bool> m_open{false};
    std::thread m_closer;

    // Handed from play() to the process callback: a sound is published with its gains, and
    // the callback takes it at the start of its next cycle.
    PanLaw::Gains m_nextGains;
    std::atomic<const DeviceFormat::Samples *> m_next{nullptr};
    // The process callback's own, once taken.
    const DeviceFormat::Samples *m_playing = nullptr;
    PanLaw::Gains m_gains;
    std::size_t m_position = 0;
    // When the playing sound's last frame reaches the output, CLOCK_MONOTONIC ns; set by the
    // callback before it releases m_ended.
    std::atomic<std::int64_t> m_endsAtNs{0};
    std::binary_semaphore m_ended{0};
    // The server went away, or the stream failed.
    std::atomic<bool> m_lost{false};
};
