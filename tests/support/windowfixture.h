// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "recordsfixture.h"

#include "core/computerturns.h"
#include "core/narrator.h"
#include "ui/cardbutton.h"
#include "ui/mainwindow.h"

#include <QTest>
#include <QtGlobal>

// The main window over a fixture's game, with the parts app/main.cpp builds beside it, but
// with no clock and no sound sets.
template <typename Sound = FakeSound>
struct WindowFixture : RecordsFixture<Sound>
{
    explicit WindowFixture(const QString &recordsName = RecordsFile::FileName)
        : RecordsFixture<Sound>(recordsName)
    {
    }

    Narrator narrator{this->game, &this->keeper, nullptr};
    ComputerTurns computerTurns{this->game};
    MainWindow window{this->game, this->keeper, narrator, computerTurns};

    // A control of the window by its object name; a missing one stops the test program.
    template <typename T>
    T *child(const QString &name) const
    {
        T *widget = window.findChild<T *>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }
    CardButton *card(int n) const { return child<CardButton>(QStringLiteral("card%1").arg(n)); }
    void click(const QString &button) const { QTest::mouseClick(child<QAbstractButton>(button), Qt::LeftButton); }
};
