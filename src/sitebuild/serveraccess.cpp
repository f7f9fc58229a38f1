/*
 * Reads the six server-access fields from the first row of the categoria table in the shop's
 * source.mdb. It compares each as text with the settings record's value after the same quoting the
 * build applies.
 */
#include "sitebuild/serveraccess.h"

#include "generation/textfuncs.h"
#include "platform/db/database.h"
#include "platform/db/datasource.h"
#include "platform/files.h"

namespace mx {

const QStringList& serverAccessFields()
{
    static const QStringList fields { QStringLiteral("db_hostname"), QStringLiteral("db_username"),
                                      QStringLiteral("db_password"), QStringLiteral("db_dbname"),
                                      QStringLiteral("bo_username"), QStringLiteral("bo_password") };
    return fields;
}

QString serverAccessTag(const Value& value) { return JsVirgolette(value.toString()); }

BuiltServerAccess compareBuiltServerAccess(const QString& shopFolder, const DataSource& generale)
{
    const QString tags = joinPath(shopFolder, QStringLiteral("source.mdb"));
    // An empty folder, a missing file, a database error or an empty table all give Unreadable,
    // never Changed.
    if (shopFolder.isEmpty() || !fileExists(tags))
        return BuiltServerAccess::Unreadable;
    QList<QList<Value>> rows;
    try {
        Database db = Database::open(tags, OpenMode::Shared, true);
        rows = db.query(QStringLiteral("SELECT ") + serverAccessFields().join(QStringLiteral(", "))
                        + QStringLiteral(" FROM categoria LIMIT 1"));
    } catch (const DbError&) {
        return BuiltServerAccess::Unreadable;
    }
    if (rows.isEmpty())
        return BuiltServerAccess::Unreadable;
    // The query lists the fields in serverAccessFields order, so column i of the row pairs with
    // field i; the first difference ends the comparison.
    for (qsizetype i = 0; i < serverAccessFields().size(); ++i)
        if (rows[0].value(i).toString() != serverAccessTag(generale.field(serverAccessFields()[i])))
            return BuiltServerAccess::Changed;
    return BuiltServerAccess::Same;
}

} // namespace mx
