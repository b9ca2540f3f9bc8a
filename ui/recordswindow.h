// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QWidget>

#include "core/recordsfile.h"

// The ten best times as they stood when the window was created, and a button that resets
// the file to the default table.
class RecordsWindow : public QWidget
{
    Q_OBJECT

public:
    // Reads the records file once, now.
    explicit RecordsWindow(RecordsFile records, QWidget *parent = nullptr);

    // The board whose records it shows.
    int pairs() const { return m_records.pairs(); }

private:
    void resetRecords();

    RecordsFile m_records;
};
