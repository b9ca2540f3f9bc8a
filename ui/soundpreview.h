// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QTimer>

class CardSound;

// Plays the twelve sounds of the set in use, in order, so a player can learn them before a
// game. Each is announced a moment before it plays, time for a screen reader to say it. A
// sound holds the thread while it plays, as a card's does; between two the events run, so a
// stop comes at the latest after the sound playing.
class SoundPreview : public QObject
{
    Q_OBJECT

public:
    // Time between an announcement and its sound.
    static constexpr int SpeechGapMs = 700;

    explicit SoundPreview(CardSound &sound, QObject *parent = nullptr);

    bool isPlaying() const { return m_number != 0; }
    // The sound announced or playing, 1..12; 0 when stopped.
    int number() const { return m_number; }

    void start();
    void stop();

signals:
    // Sound `number` plays next.
    void announced(int number);
    // Started or stopped.
    void changed();

private:
    void announce();
    void playAndGoOn();

    CardSound &m_sound;
    QTimer m_gap;
    int m_number = 0;
};
