#pragma once

#include "core/recordtable.h"

#include <QWidget>

#include <array>

class QLabel;
class RecordsFile;

// The ten best times as they stood when the window was created, and a reset button.
class RecordsWindow : public QWidget
{
    Q_OBJECT

public:
    // Reads the records file once, now.
    explicit RecordsWindow(RecordsFile &records, QWidget *parent = nullptr);

    void Command1_Click();

private:
    RecordsFile &m_records;
    RecordTable m_table;
};
