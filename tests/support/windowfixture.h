// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "gamefixture.h"

#include "ui/cardbutton.h"
#include "ui/mainwindow.h"

#include <QTest>
#include <QtGlobal>

// The main window over a fixture's game, as the program wires it but with no clock.
template <typename Sound = FakeSound>
struct WindowFixture : GameFixture<Sound>
{
    MainWindow window{this->game, this->records};

    // A control of the window by its object name; a missing one stops the test program.
    template <typename T> T *child(const QString &name) const
    {
        T *widget = window.findChild<T *>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }
    CardButton *card(int n) const { return child<CardButton>(QStringLiteral("card%1").arg(n)); }
    void click(const QString &button) const { QTest::mouseClick(child<QAbstractButton>(button), Qt::LeftButton); }
};
