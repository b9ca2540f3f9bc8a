// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QLabel>
#include <QObject>
#include <QRect>
#include <QString>

#include <array>

// A label a screen reader takes for a notification: it speaks the text when the label
// appears. It shows nothing itself: the announcer keeps it under an opaque control.
class AnnouncementLabel : public QLabel
{
    Q_OBJECT

public:
    explicit AnnouncementLabel(QWidget *parent);
};

// Says short messages to a screen reader without changing what is on screen. Qt 6.4 has
// no announcement event, and the screen readers of its time do not speak a changed name;
// they do speak a notification that appears. The message is read back from the label some
// time later (after a card's sound, which holds the thread), so a few labels take turns:
// a message stays readable while the next ones are said.
class Announcer : public QObject
{
    Q_OBJECT

public:
    // The labels lie in `hidden`, which an opaque control made later must cover.
    Announcer(QWidget *window, const QRect &hidden);

    void say(const QString &text);

signals:
    void said(const QString &text);

private:
    std::array<AnnouncementLabel *, 6> m_labels{};
    std::size_t m_next = 0;
};
