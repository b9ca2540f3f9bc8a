#include "recordsfile.h"

#include <QFile>
#include <QSaveFile>

#include <utility>

RecordsFile::RecordsFile(QString path)
    : m_path(std::move(path))
{
}

RecordTable RecordsFile::read() const
{
    QFile file(m_path);
    if (!file.exists()) {
        const RecordTable table = Records::defaultTable();
        write(table);
        return table;
    }
    if (!file.open(QIODevice::ReadOnly))
        return Records::defaultTable();
    // Ten short lines; whatever is past this is never read anyway.
    return Records::fromFileBytes(file.read(64 * 1024));
}

bool RecordsFile::write(const RecordTable &table, QString *error) const
{
    QSaveFile file(m_path);
    const QByteArray bytes = Records::toFileBytes(table);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}
