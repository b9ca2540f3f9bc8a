// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "core/soundsets.h"

#include <QDialog>

#include <array>

class Announcer;
class Game;
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class SoundPreview;

// The choices that stay put between games and are not on the main window: the board, a game
// with no clock, where the sounds are heard, who plays and,
// when `sets` is given, the sound set, with a way to hear it. A choice is the game's or the
// sets' at once; the window itself keeps none.
class OptionsWindow : public QDialog
{
    Q_OBJECT

public:
    OptionsWindow(Game &game, SoundSets *sets, Announcer &announcer, QWidget *parent = nullptr);

public slots:
    // Escape stops the sounds playing first, and closes the window only when none is.
    void reject() override;

private:
    // A box of choices each, and the window's own buttons.
    QWidget *buildBoardChoice();
    QWidget *buildPlacementChoice();
    QWidget *buildTimeChoice();
    QWidget *buildPlayersChoice();
    QWidget *buildSoundChoice(SoundSets &sets);
    QWidget *buildButtons();
    // The boxes in two columns, a column's from the top; the buttons below them.
    void layOut(const QList<QWidget *> &left, const QList<QWidget *> &right, QWidget *buttons);
    // The players as the choices show them, to the game; and what they allow now.
    void choosePlayers();
    void showPlayers();
    void chooseFolder();
    void choose(const SoundSet &set);
    void showSets();
    void showProblems(const QString &heading, const QList<SoundFileProblem> &problems);

    Game &m_game;
    SoundSets *m_sets = nullptr;
    QButtonGroup *m_boardOptions = nullptr; // by pairs
    QSpinBox *m_playerCount = nullptr;
    std::array<QLineEdit *, 3> m_playerNames{}; // the players after the first
    QComboBox *m_computerLevel = nullptr;
    Announcer &m_announcer;
    SoundPreview *m_preview = nullptr;
    std::array<QRadioButton *, 4> m_setOptions{}; // by SoundSet::Kind
    QLabel *m_folderLabel = nullptr;
    QLabel *m_problems = nullptr;
    QPushButton *m_listenButton = nullptr;
};
