#include "publish/sentfiles.h"

#include "platform/db/jettype.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include "shop/uploadlist.h"

namespace mx {

namespace {

// Day zero of the record's dates: 30 December 1899, 00:00.
const QDate kDayZero(1899, 12, 30);
constexpr qint64 kMsPerDay = 24 * 3600 * 1000;

} // namespace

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
    // Records of older versions lack the table of pending names.
    try {
        m_db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS pendenti (nome TEXT(255) NOT NULL PRIMARY KEY COLLATE NOCASE)"));
    } catch (const DbError&) {
        // A record that cannot take it notes nothing: notePending says so.
    }
    // The date as its stored text, to keep its milliseconds.
    const auto rows = m_db.query(QStringLiteral("SELECT nome, CAST(data AS TEXT), peso FROM file"));
    m_rows.reserve(rows.size());
    for (const auto& r : rows) {
        const Value& size = r.value(2);
        m_rows.insert(fold(r.value(0).toString()),
                      Row { storedStamp(r.value(1).toString()), size.type() == Value::Type::Int ? size.toInt() : -1 });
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

qint64 SentFiles::stamp(const QDateTime& date)
{
    return date.date().toJulianDay() * kMsPerDay + date.time().msecsSinceStartOfDay();
}

qint64 SentFiles::storedStamp(const QString& text)
{
    QDate d;
    QTime t;
    if (!parseIsoDateParts(text, &d, &t))
        return kDayZero.toJulianDay() * kMsPerDay;
    return d.toJulianDay() * kMsPerDay + t.msecsSinceStartOfDay();
}

QString SentFiles::dateText(const QDateTime& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

SentFiles::State SentFiles::state(const QString& key, const QDateTime& modified, qint64 size) const
{
    const auto it = m_rows.constFind(fold(key));
    if (it == m_rows.cend())
        return State::New;
    // Any other date, an older one too, is another file: a copy keeps its source's date, so a
    // file replaced by another template's asset may well be older than the one that was sent.
    if (stamp(modified) != it->when || size != it->size)
        return State::Changed;
    return State::Unchanged;
}

bool SentFiles::record(const QString& key, const QDateTime& modified, qint64 size)
{
    try {
        m_db.execute(QStringLiteral("INSERT INTO file (nome, data, peso) VALUES (?, ?, ?) "
                                    "ON CONFLICT (nome) DO UPDATE SET data = excluded.data, peso = excluded.peso"),
                     { key, dateText(modified), size });
    } catch (const DbError&) {
        return false;
    }
    m_rows.insert(fold(key), Row { stamp(modified), size });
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

bool SentFiles::notePending(const QString& key)
{
    try {
        m_db.execute(QStringLiteral("INSERT OR IGNORE INTO pendenti (nome) VALUES (?)"), { key });
    } catch (const DbError&) {
        return false;
    }
    return true;
}

void SentFiles::clearPending(const QString& key)
{
    try {
        m_db.execute(QStringLiteral("DELETE FROM pendenti WHERE nome = ?"), { key });
    } catch (const DbError&) {
        // Noted still: the next upload asks the server again, which costs a refused DELE.
    }
}

QStringList SentFiles::pending(const QString& prefix)
{
    QStringList keys;
    try {
        for (const auto& r : m_db.query(QStringLiteral("SELECT nome FROM pendenti WHERE substr(nome, 1, ?) = ? COLLATE NOCASE "
                                                       "ORDER BY nome"),
                                        { qint64(prefix.size()), prefix }))
            keys << r.value(0).toString();
    } catch (const DbError&) {
    }
    return keys;
}

QString CaricaListaFiles(const QString& shopFolder)
{
    return readUploadList(shopFolder).toUpper();
}

bool inListaFiles(const QString& mxFiles, const QString& fullPath)
{
    return mxFiles.contains(QLatin1Char('#') + fullPath.toUpper() + QLatin1Char('#'));
}

} // namespace mx
