// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "cardbutton.h"

#include "layout.h"
#include "pictures.h"

#include <QKeyEvent>
#include <QPainter>

CardButton::CardButton(int number, QWidget *parent)
    : QAbstractButton(parent)
    , m_number(number)
{
    setObjectName(QStringLiteral("card%1").arg(number));
    setFocusPolicy(Qt::StrongFocus);
    placeOn(Boards::Full);
}

void CardButton::placeOn(const Board &board)
{
    setGeometry(Layout::card(m_number, board));
    m_row = (m_number - 1) / board.columns + 1;
    m_column = (m_number - 1) % board.columns + 1;
    describe();
}

void CardButton::setMarked(bool marked)
{
    if (m_marked == marked)
        return;
    m_marked = marked;
    describe();
    update();
}

void CardButton::setLocked(bool locked)
{
    if (m_locked == locked)
        return;
    m_locked = locked;
    describe();
    update();
}

void CardButton::setSoundName(const QString &name)
{
    if (m_soundName == name)
        return;
    m_soundName = name;
    describe();
}

void CardButton::describe()
{
    // Only a found card names its sound: anything a face-down card said would give it away.
    const QString sound = m_locked ? m_soundName : QString();
    const QString place = tr("Card %1, row %2, column %3").arg(m_number).arg(m_row).arg(m_column);
    // Set only when it changes: each setting is an event on the accessibility bus.
    if (const QString name = sound.isEmpty() ? place : tr("%1, %2").arg(place, sound); name != accessibleName())
        setAccessibleName(name);
    if (sound != toolTip())
        setToolTip(sound);
    // Qt sends the description again even when it is the same: at a game's end each card
    // would send it twice, and a screen reader swamped with events drops what it should say.
    if (const QString state = m_locked   ? tr("found")
                              : m_marked ? tr("picked")
                                         : tr("face down");
        state != accessibleDescription())
        setAccessibleDescription(state);
}

bool CardButton::hitButton(const QPoint &pos) const
{
    return !m_locked && QAbstractButton::hitButton(pos);
}

void CardButton::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        emit stepRequested(-1, 0);
        return;
    case Qt::Key_Right:
        emit stepRequested(1, 0);
        return;
    case Qt::Key_Up:
        emit stepRequested(0, -1);
        return;
    case Qt::Key_Down:
        emit stepRequested(0, 1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat() && !m_locked)
            click();
        return;
    case Qt::Key_Space:
        if (m_locked)
            return;
        break;
    default:
        break;
    }
    QAbstractButton::keyPressEvent(event);
}

void CardButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The mark has a transparent background: the button face shows through it.
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (m_locked || !isEnabled())
        painter.setOpacity(0.35);
    painter.drawPixmap(rect(),
                       Pictures::pixmap(m_marked ? Pictures::Mark : Pictures::CardBack, size(), devicePixelRatioF()));
    painter.setOpacity(1.0);
    // Like the toolkit's own focus frames: shown once the keyboard has moved the focus.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setPen(QPen(QColor(Colours::FocusFrame), 3));
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}
