// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "soundoutput.h"

#include "sound/sdllibrary.h"

#include <cstdlib>

namespace {

// The quantum asked of PipeWire, as the buffer asked of SDL: ZELBO_AUDIO_BUFFER_FRAMES
// names one for measuring; 0 leaves the device's own.
int namedQuantum()
{
    return DeviceFormat::namedBufferFrames(std::getenv("ZELBO_AUDIO_BUFFER_FRAMES"));
}

bool sdlDriverNamed()
{
    const char *driver = std::getenv("SDL_AUDIODRIVER");
    return driver && *driver;
}

} // namespace

SoundOutput::SoundOutput(const Sdl *(*library)())
    : m_library(library ? library : &Sdl::get)
    , m_sdlDevice(m_library)
    , m_pipeWireDevice(namedQuantum())
{
}

const Sdl *SoundOutput::start()
{
    if (m_choice == Choice::Sdl)
        return m_sdlDevice.start();
    const Sdl *sdl = m_library();
    if (!sdl || m_choice == Choice::PipeWire)
        return sdl;
    // Opening is the only way to learn that a server answers and has an output.
    if (!sdlDriverNamed() && m_pipeWireDevice.open()) {
        m_choice = Choice::PipeWire;
        return sdl;
    }
    m_choice = Choice::Sdl;
    return m_sdlDevice.start();
}

void SoundOutput::retryStart()
{
    m_sdlDevice.retryStart();
    // A server that came up since may take over; one that went leaves SDL.
    if (!isOpen())
        m_choice = Choice::None;
}

OutputDevice &SoundOutput::chosen()
{
    if (m_choice == Choice::PipeWire)
        return m_pipeWireDevice;
    return m_sdlDevice;
}

bool SoundOutput::open()
{
    if (m_choice == Choice::None)
        return false;
    return chosen().open();
}

void SoundOutput::closeLater()
{
    if (m_choice != Choice::None)
        chosen().closeLater();
}

bool SoundOutput::isOpen() const
{
    return m_sdlDevice.isOpen() || m_pipeWireDevice.isOpen();
}

void SoundOutput::play(const DeviceFormat::Samples &sound, PanLaw::Gains gains)
{
    if (m_choice != Choice::None)
        chosen().play(sound, gains);
}
