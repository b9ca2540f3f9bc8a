// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QDialog>

class Game;

// The choices that stay put between games and are not on the main window: the board.
// A choice is the game's at once; the window itself keeps none.
class OptionsWindow : public QDialog
{
    Q_OBJECT

public:
    explicit OptionsWindow(Game &game, QWidget *parent = nullptr);
};
