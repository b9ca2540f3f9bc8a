// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "core/playername.h"

#include <QLineEdit>
#include <QValidator>

#include <utility>

// A player's name box: what is typed or pasted is fitted as PlayerName::fit says, so a
// character is never cut in two.
class NameValidator : public QValidator
{
public:
    // The box's own maximum length counts UTF-16 units and would cut an emoji or a letter
    // with its accent in two: it is lifted back to Qt's default, and the length is this one's.
    explicit NameValidator(QLineEdit *box)
        : QValidator(box)
    {
        box->setMaxLength(32767);
    }

    State validate(QString &input, int &pos) const override
    {
        int cursor = pos;
        if (QString fitted = PlayerName::fit(input, &cursor); fitted != input) {
            input = std::move(fitted);
            pos = cursor;
        }
        return Acceptable;
    }
};
