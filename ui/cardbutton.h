// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QAbstractButton>

struct Board;

// A card: the card back or the selection mark, filling the whole button. A card never
// shows a face; a found card is locked: it shows its back greyed out and takes no pick,
// but can still hold the keyboard focus, so arrow keys move across the whole grid. Only a
// found card tells its sound's name, in its accessible name and its tooltip.
class CardButton : public QAbstractButton
{
    Q_OBJECT

public:
    CardButton(int number, QWidget *parent = nullptr);

    int number() const { return m_number; }
    // Stands at its place on `board`, and names that place.
    void placeOn(const Board &board);
    bool isMarked() const { return m_marked; }
    bool isLocked() const { return m_locked; }
    void setMarked(bool marked);
    void setLocked(bool locked);
    // The name of the sound of a found card; empty for any other.
    void setSoundName(const QString &name);

signals:
    // An arrow key asks for the neighbouring card.
    void stepRequested(int columns, int rows);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    void describe();

    int m_number;
    int m_row = 1;
    int m_column = 1;
    bool m_marked = false;
    bool m_locked = false;
    QString m_soundName;
};
