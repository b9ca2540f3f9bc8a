// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "recordsfile.h"

#include <QObject>
#include <QString>

class Game;

// Keeps the ten best times: hears each win against the clock, places it in its board's
// records and writes them, before the game shows its end.
class RecordKeeper : public QObject
{
    Q_OBJECT

public:
    // Why a win's time is not in the records.
    enum class Fault { CouldNotRead, CouldNotWrite };
    Q_ENUM(Fault)

    // `records`: the whole deck's records file; a smaller board's lie beside it.
    RecordKeeper(const Game &game, RecordsFile records, QObject *parent = nullptr);

    const RecordsFile &records() const { return m_records; }
    // The last win's place in its board's records, 1..10 (0: below all ten).
    int winPlace() const { return m_winPlace; }

signals:
    // A win whose time could not be put in the records, and the system's reason.
    void notSaved(RecordKeeper::Fault fault, const QString &reason);

private:
    void keepWin();

    const Game &m_game;
    RecordsFile m_records;
    int m_winPlace = 0;
};
