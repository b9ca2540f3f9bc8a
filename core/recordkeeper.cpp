// SPDX-FileCopyrightText: 2026 The Zelbo developers
//
// SPDX-License-Identifier: MIT

#include "recordkeeper.h"

#include "game.h"
#include "recordtable.h"

#include <utility>

RecordKeeper::RecordKeeper(const Game &game, RecordsFile records, QObject *parent)
    : QObject(parent)
    , m_game(game)
    , m_records(std::move(records))
{
    connect(&game, &Game::wonAgainstTheClock, this, &RecordKeeper::keepWin);
}

void RecordKeeper::keepWin()
{
    const RecordsFile records = m_records.forBoard(m_game.board().pairs);
    RecordsFile::Reading reading = records.read();
    m_winPlace = 0;
    // A file that is there but could not be read may hold the player's records: writing
    // the default table over it would lose them.
    if (reading.status == RecordsFile::Status::Unreadable) {
        emit notSaved(Fault::CouldNotRead, reading.error);
        return;
    }
    m_winPlace = Records::placeLine(reading.table, Records::recordLine(m_game.winSeconds(), m_game.name()));
    QString error;
    if (!records.write(reading.table, &error))
        emit notSaved(Fault::CouldNotWrite, error.isEmpty() ? QStringLiteral("unknown error") : error);
}
