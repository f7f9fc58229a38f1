#include "publish/sentfiles.h"

#include "platform/files.h"
#include "platform/textfile.h"

namespace mx {

SentFiles::SentFiles(const QString& path) : m_db(Database::open(path))
{
    // While the upload runs each confirmed file is one committed row: a write-ahead log
    // commits without waiting for the disk and still survives a killed process (and keeps
    // the file consistent after a power cut). Closing goes back to the plain rollback
    // journal, so the shop folder holds one plain database file again.
    try {
        m_db.scalar(QStringLiteral("PRAGMA journal_mode=WAL"));
        m_db.execute(QStringLiteral("PRAGMA synchronous=NORMAL"));
    } catch (const DbError&) {
        // Stays in the default mode: slower, equally safe.
    }
    const auto rows = m_db.query(QStringLiteral("SELECT nome, data FROM file"));
    m_rows.reserve(rows.size());
    for (const auto& r : rows) {
        const QDateTime d = r.value(1).toDateTime();
        m_rows.insert(fold(r.value(0).toString()), d.isValid() ? d : dayZero());
    }
}

SentFiles::~SentFiles()
{
    try {
        m_db.scalar(QStringLiteral("PRAGMA journal_mode=DELETE"));
        m_db.execute(QStringLiteral("PRAGMA synchronous=FULL"));
    } catch (const DbError&) {
    }
}

QString SentFiles::fold(const QString& key)
{
    QString out = key;
    for (QChar& c : out)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + 32);
    return out;
}

QDateTime SentFiles::dayZero() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

QDateTime SentFiles::stored(const QDateTime& date)
{
    return QDateTime(date.date(), QTime(date.time().hour(), date.time().minute(), date.time().second()));
}

std::optional<QDateTime> SentFiles::lookup(const QString& key) const
{
    const auto it = m_rows.constFind(fold(key));
    if (it == m_rows.cend())
        return std::nullopt;
    return *it;
}

bool SentFiles::record(const QString& key, const QDateTime& date, qint64 size)
{
    const QDateTime d = stored(date);
    try {
        m_db.execute(QStringLiteral("INSERT INTO file (nome, data, peso) VALUES (?, ?, ?) "
                                    "ON CONFLICT (nome) DO UPDATE SET data = excluded.data, peso = excluded.peso"),
                     { key, d, size });
    } catch (const DbError&) {
        return false;
    }
    m_rows.insert(fold(key), d);
    return true;
}

void SentFiles::forget(const QString& prefix)
{
    try {
        m_db.execute(QStringLiteral("DELETE FROM file WHERE substr(nome, 1, ?) = ? COLLATE NOCASE"),
                     { qint64(prefix.size()), prefix });
    } catch (const DbError&) {
        return;
    }
    const QString p = fold(prefix);
    for (auto it = m_rows.begin(); it != m_rows.end();)
        it = it.key().startsWith(p) ? m_rows.erase(it) : std::next(it);
}

QString CaricaListaFiles(const QString& shopFolder)
{
    const std::optional<QString> text = readTextFile(joinPath(shopFolder, QStringLiteral("mxftp.dat")));
    return text ? text->toUpper() : QString();
}

bool inListaFiles(const QString& mxFiles, const QString& fullPath)
{
    return mxFiles.contains(QLatin1Char('#') + fullPath.toUpper() + QLatin1Char('#'));
}

} // namespace mx
