#include "cardbutton.h"

#include "pictures.h"

#include <QPainter>

CardButton::CardButton(int number, QWidget *parent)
    : QAbstractButton(parent)
    , m_number(number)
{
    setObjectName(QStringLiteral("C%1").arg(number));
    setFocusPolicy(Qt::StrongFocus);
}

void CardButton::setMarked(bool marked)
{
    if (m_marked == marked)
        return;
    m_marked = marked;
    update();
}

void CardButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The mark has a transparent background: the button face shows through it.
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (!isEnabled())
        painter.setOpacity(0.35);
    painter.drawPixmap(rect(), Pictures::pixmap(m_marked ? Pictures::Mark : Pictures::CardBack,
                                                size(), devicePixelRatioF()));
    painter.setOpacity(1.0);
    // Like the toolkit's own focus frames: shown once the keyboard has moved the focus.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        QPen pen(QColor(255, 235, 59), 3);
        painter.setPen(pen);
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}
