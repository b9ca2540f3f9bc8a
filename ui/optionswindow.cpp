// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "optionswindow.h"

#include "core/game.h"
#include "fonts.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

OptionsWindow::OptionsWindow(Game &game, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("optionsWindow"));
    setWindowTitle(QStringLiteral("Options / Opciones"));
    setFont(sansFont(9, true));

    auto *boards = new QGroupBox(tr("Board"), this);
    boards->setObjectName(QStringLiteral("boardChoice"));
    auto *boardsLayout = new QVBoxLayout(boards);
    auto *group = new QButtonGroup(boards);
    for (const Board &board : Boards::All) {
        auto *option = new QRadioButton(tr("%1 pairs (%2 × %3)")
                                            .arg(board.pairs)
                                            .arg(board.columns)
                                            .arg(board.rows),
                                        boards);
        option->setObjectName(QStringLiteral("pairs%1").arg(board.pairs));
        option->setChecked(board == game.board());
        group->addButton(option, board.pairs);
        boardsLayout->addWidget(option);
    }
    connect(group, &QButtonGroup::idClicked, &game, &Game::setPairs);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *close = buttons->addButton(tr("Close"), QDialogButtonBox::AcceptRole);
    close->setObjectName(QStringLiteral("closeOptions"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(boards);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    if (QAbstractButton *chosen = group->checkedButton())
        chosen->setFocus();
}
