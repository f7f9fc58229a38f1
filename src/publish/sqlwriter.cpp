/*
 * Writes one language's MySQL drop script and then its data script from the staging database,
 * inside runScriptWriter, so an exception from any step shows its message and removes both files.
 * The drop script holds one DROP TABLE per selected table; the data script holds each table's
 * CREATE TABLE followed by its rows.
 */
#include "publish/sqlwriter.h"

#include "platform/codepage.h"
#include "platform/db/database.h"

namespace mx {

bool ScriviTabelleSQL(const QString& databasePath, const QString& dataScriptPath, const QString& dropScriptPath,
                      const QString& suffix, const QString& token, const SqlScriptOptions& options)
{
    // A drop script without its data script would empty the server's tables: on an error
    // neither stays.
    return runScriptWriter(
        [&] {
            Database db = Database::open(databasePath, OpenMode::Shared, true);
            const QStringList tables = selectedTables(db, suffix, false);

            QString drop;
            appendHeader(drop, token, options);
            for (const QString& t : tables)
                drop += QLatin1String("\r\nDROP TABLE ") + CorreggiIdentificatore(t) + options.terminator + QLatin1String("\r\n");
            drop += endLine(tables.size());
            writeScript(dropScriptPath, drop);

            QString text;
            appendHeader(text, token, options);
            QByteArray data = toCp1252(text);
            qsizetype statements = 0;
            for (const QString& t : tables) {
                const SqlTable table = describeTable(db, t);
                text.clear();
                appendCreateTable(text, table, options);
                data += toCp1252Html(text);
                // One for the CREATE TABLE plus what appendRows counts: tables of 3 and 0 rows
                // with lockTables give 1+5 and 1+0, so the end line reads "#FINE 7".
                statements += 1 + appendRows(data, db, table, options);
            }
            data += toCp1252(endLine(statements));
            writeScript(dataScriptPath, data);
        },
        {dropScriptPath, dataScriptPath});
}

} // namespace mx
