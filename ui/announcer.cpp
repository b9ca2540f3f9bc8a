// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

class NotificationAccessible : public QAccessibleWidget
{
public:
    explicit NotificationAccessible(QWidget *label)
        : QAccessibleWidget(label, QAccessible::Notification)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<QLabel *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *notificationFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("AnnouncementLabel") && object && object->isWidgetType())
        return new NotificationAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

AnnouncementLabel::AnnouncementLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

Announcer::Announcer(QWidget *window, const QRect &hidden)
    : QObject(window)
{
    // Qt asks the factories only once a QApplication exists; one installation serves all.
    static const bool installed = (QAccessible::installFactory(notificationFactory), true);
    Q_UNUSED(installed)
    for (AnnouncementLabel *&label : m_labels) {
        label = new AnnouncementLabel(window);
        label->setGeometry(hidden);
        label->lower();
    }
}

void Announcer::say(const QString &text)
{
    AnnouncementLabel *label = m_labels[m_next];
    m_next = (m_next + 1) % m_labels.size();
    // Appearing is what is spoken; the label's own name change is not.
    label->hide();
    label->setText(text);
    label->show();
    emit said(text);
}
