#pragma once

#include "recordtable.h"

#include <QString>

// The records file on disk. Each call opens, reads or writes, and closes.
class RecordsFile
{
public:
    static inline const QString FileName = QStringLiteral("soni.dat");

    explicit RecordsFile(QString path = FileName);

    const QString &path() const { return m_path; }

    // The table in the file. A missing file is created with the default table, which
    // serves meanwhile; an unreadable one gives the default table.
    RecordTable read() const;

    // Replaces the file as a whole, so a failure leaves the old table intact.
    // On failure returns false and says why in `error`.
    bool write(const RecordTable &table, QString *error = nullptr) const;

private:
    QString m_path;
};
