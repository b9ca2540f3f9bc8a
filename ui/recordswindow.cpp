// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "recordswindow.h"

#include "core/recordsfile.h"
#include "fonts.h"
#include "layout.h"
#include "pictures.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

RecordsWindow::RecordsWindow(RecordsFile records, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , m_records(std::move(records))
{
    setObjectName(QStringLiteral("recordsWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Which board's times these are: the whole deck's window keeps its plain title.
    const QString board = tr("%1 pairs").arg(pairs());
    setWindowTitle(pairs() == Cards::Pairs ? QStringLiteral("RECORDS") : QStringLiteral("RECORDS - ") + board);
    setAccessibleDescription(board);
    setWindowIcon(QIcon(Pictures::RecordsIcon));
    setFixedSize(Layout::RecordsWindow::Client);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(Colours::RecordsWindow));
    setPalette(grey);
    setAutoFillBackground(true);

    const RecordsFile::Reading reading = m_records.read();
    // A first look creates the file with the default table. Should that fail, the next win
    // says so, when a time is at stake.
    if (reading.status == RecordsFile::Status::Missing)
        m_records.write(reading.table);
    const RecordTable &table = reading.table;
    for (std::size_t i = 0; i < table.size(); ++i) {
        auto *line = new QLabel(table[i], this);
        line->setObjectName(QStringLiteral("recordLine%1").arg(i + 1));
        line->setTextFormat(Qt::PlainText);
        // Tab walks the lines, each heard as one item with its place.
        line->setFocusPolicy(Qt::StrongFocus);
        line->setAccessibleName(QStringLiteral("%1: %2").arg(i + 1).arg(table[i].trimmed()));
        if (i == 0)
            line->setFocus();
        line->setFont(sansFont(8.25, true));
        QPalette yellow = line->palette();
        yellow.setColor(QPalette::Window, QColor(Colours::RecordLine));
        yellow.setColor(QPalette::WindowText, Qt::black);
        line->setPalette(yellow);
        line->setAutoFillBackground(true);
        line->move(0, Layout::RecordsWindow::LineTops[i]);
        line->adjustSize();
    }

    if (reading.status == RecordsFile::Status::Unreadable) {
        // The defaults stand in, but the player's own records may still be in the file.
        auto *unreadable = new QLabel(tr("Records unreadable"), this);
        unreadable->setObjectName(QStringLiteral("unreadableNote"));
        unreadable->setGeometry(Layout::RecordsWindow::Unreadable);
        unreadable->setAlignment(Qt::AlignCenter);
        unreadable->setFont(sansFont(7, true));
        unreadable->setToolTip(QStringLiteral("%1: %2").arg(m_records.path(), reading.error));
        unreadable->setAccessibleDescription(unreadable->toolTip());
    }

    auto *clear = new QPushButton(QStringLiteral("Borrar Records"), this);
    clear->setObjectName(QStringLiteral("clearRecordsButton"));
    clear->setGeometry(Layout::RecordsWindow::Clear);
    clear->setFont(sansFont(8.25, true));
    clear->setAutoDefault(false);
    connect(clear, &QPushButton::clicked, this, &RecordsWindow::resetRecords);

    auto *note = new QLabel(QStringLiteral("NOTA: Los Records se actualizan cada vez que se reinicia el juego."), this);
    note->setObjectName(QStringLiteral("updateNote"));
    note->setGeometry(Layout::RecordsWindow::Note);
    note->setFont(sansFont(8.25, true));
    note->setWordWrap(true);
}

void RecordsWindow::resetRecords()
{
    QString error;
    if (!m_records.write(Records::defaultTable(pairs()), &error))
        QMessageBox::warning(this, windowTitle(),
                             tr("The records could not be reset.\n\n%1: %2").arg(m_records.path(), error));
}
