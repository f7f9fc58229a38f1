// Temporary triggers that hold every write to the declared Jet types, whichever way it comes
// (record sets, bound parameters, SQL text), and number COUNTER columns left Null.
#include "platform/db/sqlite_p.h"

#include <QSet>

namespace mx {

using dbi::quoteIdent;
using dbi::quoteLiteral;
using dbi::Stmt;

namespace {

// The SQL condition under which the value x cannot stay in a column of that type (after
// SQLite's affinity conversion, which has already turned number texts into numbers).
QString badCondition(const QString& x, const ColumnType& t)
{
    const QString ty = QStringLiteral("typeof(%1)").arg(x);
    // The whole-number check fails on a non-integer or on a value outside lo..hi; for Byte, 300 is
    // an integer but above 255, so it is refused.
    auto whole = [&](qint64 lo, qint64 hi) {
        return QStringLiteral("(%1 <> 'integer' OR %2 < %3 OR %2 > %4)").arg(ty, x).arg(lo).arg(hi);
    };
    switch (t.type) {
    case JetType::Text:
        return QStringLiteral("(%1 = 'blob' OR length(%2) > %3)").arg(ty, x).arg(t.size);
    case JetType::YesNo:
    case JetType::Double: return QStringLiteral("%1 NOT IN ('integer','real')").arg(ty);
    // The bound is the largest finite single-precision value, so a double that would overflow a
    // Single column is refused.
    case JetType::Single: return QStringLiteral("(%1 NOT IN ('integer','real') OR abs(%2) > 3.4028234663852886e38)").arg(ty, x);
    case JetType::Byte: return whole(0, 255);
    case JetType::Integer: return whole(-32768, 32767);
    case JetType::Long:
    case JetType::Counter: return whole(-2147483648LL, 2147483647LL);
    // Currency is held as a raw integer, so any real or text value is refused.
    case JetType::Currency: return QStringLiteral("%1 <> 'integer'").arg(ty);
    // A date must be text that julianday can read, so unparseable text is refused.
    case JetType::DateTime: return QStringLiteral("(%1 <> 'text' OR julianday(%2) IS NULL)").arg(ty, x);
    case JetType::Memo:
    // An empty condition means no check at all, and the caller adds no RAISE for that column.
    case JetType::Unknown: return QString();
    }
    return QString();
}

QString triggerName(const QString& kind, const QString& schema, const QString& table)
{
    // The whole name is quoted as one identifier, e.g. mx:ins:main:orders, with kind, schema and
    // table as the second to fourth colon-separated parts.
    return quoteIdent(QStringLiteral("mx:%1:%2:%3").arg(kind, schema, table));
}

} // namespace

void Database::Connection::dropChecks(const QString& schema)
{
    QStringList names;
    {
        // The names are collected inside their own scope, so the SELECT is finalized before the
        // DROP statements change the temporary schema.
        Stmt st(db, QStringLiteral("SELECT name FROM temp.sqlite_master WHERE type = 'trigger' AND substr(name, 1, 3) = 'mx:'"));
        while (st.step()) {
            const QString name = st.value(0).toString();
            // Section 2 is the schema part of the trigger name, so only triggers written for that
            // schema are dropped, whatever their table.
            if (name.section(QLatin1Char(':'), 2, 2) == schema)
                names.append(name);
        }
    }
    for (const QString& n : names)
        Stmt(db, QStringLiteral("DROP TRIGGER temp.") + quoteIdent(n)).step();
}

void Database::Connection::dropAllChecks()
{
    dropChecks(QStringLiteral("main"));
    for (auto it = attached.cbegin(); it != attached.cend(); ++it)
        dropChecks(it.key());
}

void Database::Connection::registerCheckSwitch()
{
    // mx_checked() is 0 while the connection writes converted values (ConvertedWrites).
    auto checked = [](sqlite3_context* ctx, int, sqlite3_value**) {
        // The connection pointer is the user data given at registration, so the connection must
        // outlive the function's use in triggers.
        const auto* c = static_cast<const Connection*>(sqlite3_user_data(ctx));
        sqlite3_result_int(ctx, c->converted == 0 ? 1 : 0);
    };
    const int rc = sqlite3_create_function_v2(db, "mx_checked", 0, SQLITE_UTF8, this, checked, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        dbi::throwSqlite(db, rc, QStringLiteral("mx_checked"));
}

void Database::Connection::installChecks(const QString& schema)
{
    if (readOnly) // it cannot write, nor can the databases it attaches
        return;
    // Existing triggers are dropped first, so reinstalling after a schema change does not fail on
    // names that already exist.
    dropChecks(schema);
    QStringList tables;
    {
        Stmt st(db, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'")
                        .arg(quoteIdent(schema)));
        while (st.step())
            tables.append(st.value(0).toString());
    }
    // Names are lowered so the collision check with an attached table ignores case.
    QSet<QString> mainTables;
    if (schema != QLatin1String("main")) {
        Stmt st(db, QStringLiteral("SELECT lower(name) FROM main.sqlite_master WHERE type = 'table'"));
        while (st.step())
            mainTables.insert(st.value(0).toString());
    }
    const QString target = quoteIdent(schema) + QLatin1Char('.');
    for (const QString& table : tables) {
        QString insertBody, updateBody;
        QStringList counters;
        for (const auto& col : columns(schema, table)) {
            // The RAISE message carries the "mx-type:" prefix that throwSqlite recognises and
            // turns into a field-named error.
            const QString what = quoteLiteral(QStringLiteral("mx-type:%1.%2").arg(table, col.name));
            const QString newX = QStringLiteral("NEW.") + quoteIdent(col.name);
            const QString bad = badCondition(newX, col.type);
            // Counter columns are collected before the empty-condition check, although Counter
            // always has one.
            if (col.type.type == JetType::Counter)
                counters.append(col.name);
            if (bad.isEmpty())
                continue;
            // A Null value is always let through, since IS NOT NULL guards every check.
            insertBody += QStringLiteral("SELECT RAISE(ABORT, %1) WHERE %2 IS NOT NULL AND %3;\n").arg(what, newX, bad);
            // An update is checked only for columns whose value changes, so a row already holding
            // a bad value can still have other columns updated.
            updateBody += QStringLiteral("SELECT RAISE(ABORT, %1) WHERE %2 IS NOT NULL AND %2 IS NOT OLD.%3 AND %4;\n")
                              .arg(what, newX, quoteIdent(col.name), bad);
        }
        if (!insertBody.isEmpty()) {
            // WHEN mx_checked() skips the whole trigger while ConvertedWrites is active on the
            // connection.
            Stmt(db, QStringLiteral("CREATE TEMP TRIGGER %1 BEFORE INSERT ON %2%3 WHEN mx_checked() BEGIN\n%4END")
                         .arg(triggerName(QStringLiteral("ins"), schema, table), target, quoteIdent(table), insertBody))
                .step();
            Stmt(db, QStringLiteral("CREATE TEMP TRIGGER %1 BEFORE UPDATE ON %2%3 WHEN mx_checked() BEGIN\n%4END")
                         .arg(triggerName(QStringLiteral("upd"), schema, table), target, quoteIdent(table), updateBody))
                .step();
        }
        // Statements in a trigger body name tables without a schema; an attached table whose
        // name is also a main table cannot be reached from there, so its counter stays Null.
        if (schema != QLatin1String("main") && mainTables.contains(table.toLower()))
            continue;
        for (int i = 0; i < counters.size(); ++i) {
            const QString c = quoteIdent(counters[i]);
            const QString t = quoteIdent(table);
            // A Null counter gets the table's largest value plus one: existing maximum 7 gives 8,
            // and an empty table gives COALESCE(NULL, 0) + 1 = 1; each counter gets its own
            // trigger, num0, num1 and so on.
            Stmt(db, QStringLiteral("CREATE TEMP TRIGGER %1 AFTER INSERT ON %2%3 WHEN NEW.%4 IS NULL BEGIN\n"
                                    "UPDATE %3 SET %4 = (SELECT COALESCE(MAX(%4), 0) + 1 FROM %3) WHERE rowid = NEW.rowid;\nEND")
                         .arg(triggerName(QStringLiteral("num%1").arg(i), schema, table), target, t, c))
                .step();
        }
    }
}

} // namespace mx
