/*
 * Writes a row's changed columns with one UPDATE. When a column refuses a value, it retries each
 * column alone so the others still land. Any error that is not a refusal goes up to the caller.
 */
#include "catalogue/rowwriter.h"

#include "platform/db/database.h"

namespace mx {

bool valoreRifiutato(const DbError& e)
{
    switch (e.kind()) {
    case DbErrorKind::TypeMismatch:
    case DbErrorKind::Required:
    case DbErrorKind::Duplicate: return true;
    default: return false;
    }
}

namespace {

void aggiorna(Database& db, const QString& table, const QString& keyColumn, const Value& key,
              const ValoriRiga& values)
{
    QString sql = QStringLiteral("UPDATE ") + sqlIdentifier(table) + QStringLiteral(" SET ");
    QList<Value> params;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i)
            sql += QStringLiteral(", ");
        sql += sqlIdentifier(values[i].first) + QStringLiteral(" = ?");
        params << values[i].second;
    }
    // keyColumn is added as written, not quoted through sqlIdentifier like the table and column
    // names.
    sql += QStringLiteral(" WHERE ") + keyColumn + QStringLiteral(" = ?");
    params << key;
    db.execute(sql, params);
}

} // namespace

int scriviValori(Database& db, const QString& table, const QString& keyColumn, const Value& key,
                 const ValoriRiga& values)
{
    if (values.isEmpty())
        return 0;
    try {
        aggiorna(db, table, keyColumn, key, values);
        return 0;
    } catch (const DbError& e) {
        if (!valoreRifiutato(e))
            throw;
        // A single refused value is counted without a retry, since writing it alone would fail the
        // same way.
        if (values.size() == 1)
            return 1;
    }
    int skipped = 0;
    // Example: for three values with one refused, the first UPDATE fails, then three single
    // updates run, two succeed, and the result is 1.
    for (const auto& v : values) {
        try {
            aggiorna(db, table, keyColumn, key, { v });
        } catch (const DbError& e) {
            if (!valoreRifiutato(e))
                throw;
            ++skipped;
        }
    }
    return skipped;
}

} // namespace mx
