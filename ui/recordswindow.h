// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QWidget>

class RecordsFile;

// The ten best times as they stood when the window was created, and a button that resets
// the file to the default table.
class RecordsWindow : public QWidget
{
    Q_OBJECT

public:
    // Reads the records file once, now.
    explicit RecordsWindow(RecordsFile &records, QWidget *parent = nullptr);

private:
    void resetRecords();

    RecordsFile &m_records;
};
