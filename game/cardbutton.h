#pragma once

#include <QAbstractButton>

// A card: the card back or the selection mark, filling the whole button. A card never
// shows a face; a found card shows its back greyed out.
class CardButton : public QAbstractButton
{
    Q_OBJECT

public:
    CardButton(int number, QWidget *parent = nullptr);

    int number() const { return m_number; }
    bool isMarked() const { return m_marked; }
    void setMarked(bool marked);

    QSize sizeHint() const override { return {50, 66}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_number;
    bool m_marked = false;
};
