// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "soundpreview.h"

#include "core/cards.h"
#include "core/cardsound.h"

// Steps through the sounds with a one-shot timer: announce() names a sound and starts the gap,
// whose timeout plays it and announces the next, up to Cards::Pairs. m_number holds the state, and
// 0 means stopped.
SoundPreview::SoundPreview(CardSound &sound, QObject *parent)
    : QObject(parent)
    , m_sound(sound)
{
    m_gap.setSingleShot(true);
    m_gap.setInterval(SpeechGapMs);
    connect(&m_gap, &QTimer::timeout, this, &SoundPreview::playAndGoOn);
}

void SoundPreview::start()
{
    if (isPlaying())
        return;
    m_number = 1;
    emit changed();
    announce();
}

void SoundPreview::stop()
{
    if (!isPlaying())
        return;
    // A timeout still pending would play number 0 and go on from 1.
    m_gap.stop();
    m_number = 0;
    emit changed();
}

void SoundPreview::announce()
{
    emit announced(m_number);
    m_gap.start();
}

void SoundPreview::playAndGoOn()
{
    const int number = m_number;
    m_sound.play(number); // sound n is card value n's
    if (number == Cards::Pairs) {
        stop();
        return;
    }
    m_number = number + 1;
    announce();
}
