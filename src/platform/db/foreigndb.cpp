/*
 * Opens a database of another program read-only as a ForeignDatabase after sniffing its first
 * bytes. SQLite and Jet/ACE files are sent to their own openers. Any other file, including one too
 * short to match, is refused as NotADatabase. Table and field lookups ignore case and return the
 * stored spelling or throw NoSuchTable or NoSuchField.
 */
#include "platform/db/foreigndb.h"

#include <QFile>
#include <QFileInfo>

namespace mx {

namespace {

enum class FileKind { Jet, Sqlite, Other };

// What the file's first bytes say it is: an SQLite file starts with its format text, an Access
// file carries its engine's name from the fifth byte on.
FileKind sniff(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(DbErrorKind::Other, QStringLiteral("database cannot be read: ") + path);
    // A file shorter than 20 bytes gives a shorter head that matches neither form, so it is
    // sniffed as Other.
    const QByteArray head = f.read(20);
    if (head.startsWith(QByteArray("SQLite format 3\0", 16)))
        return FileKind::Sqlite;
    if (isAccessHead(head))
        return FileKind::Jet;
    return FileKind::Other;
}

} // namespace

bool isAccessHead(const QByteArray& head)
{
    // Bytes 4 to 19, with the trailing zero byte, are compared.
    const QByteArray engine = head.mid(4, 16);
    return engine == QByteArray("Standard Jet DB\0", 16) || engine == QByteArray("Standard ACE DB\0", 16);
}

int ForeignTable::field(const QString& column) const
{
    // The first column whose name matches without regard to case is returned.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    throw DbError(DbErrorKind::NoSuchField, QStringLiteral("no field %1 in table %2").arg(column, name));
}

std::unique_ptr<ForeignDatabase> ForeignDatabase::open(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw DbError(DbErrorKind::NotFound, QStringLiteral("database not found: ") + path);
    switch (sniff(path)) {
    case FileKind::Jet: return foreigndb::openJet(path);
    case FileKind::Sqlite: return foreigndb::openSqlite(path);
    case FileKind::Other: break;
    }
    throw DbError(DbErrorKind::NotADatabase, QStringLiteral("not a database: ") + path);
}

ForeignTable ForeignDatabase::readTable(const QString& table) const
{
    ForeignTable t;
    // The lookup throws for an unknown table, and its result is the name as the database spells
    // it, used for columns and rows.
    t.name = tableName(table);
    t.columns = columns(t.name);
    readRows(t.name, [&](const QList<Value>& row) {
        t.rows.append(row);
        return true;
    });
    return t;
}

bool ForeignDatabase::hasTable(const QString& table) const
{
    return tableNames().contains(table, Qt::CaseInsensitive);
}

QString ForeignDatabase::tableName(const QString& table) const
{
    for (const QString& name : tableNames())
        if (name.compare(table, Qt::CaseInsensitive) == 0)
            return name;
    throw DbError(DbErrorKind::NoSuchTable, QStringLiteral("no such table: ") + table);
}

} // namespace mx
