// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;

// How to play, in the player's language: the rules, the keys, the choices, where the
// game keeps its files, and its version and licence. One text a screen reader reads
// from its start; Escape closes the window.
class HelpWindow : public QDialog
{
    Q_OBJECT

public:
    struct Folders
    {
        QString records;   // where the records files are
        QString ownSounds; // where the player's own sound files take precedence
        QString settings;  // the settings file; empty when choices are not kept
    };

    explicit HelpWindow(const Folders &folders, QWidget *parent = nullptr);

    // The help as plain text, as a screen reader gets it.
    QString text() const;

private:
    QTextBrowser *m_text = nullptr;
};
