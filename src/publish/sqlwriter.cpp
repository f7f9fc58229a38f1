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
            writeScript(dropScriptPath, drop);

            QString text;
            appendHeader(text, token, options);
            QByteArray data = toCp1252(text);
            for (const QString& t : tables) {
                const SqlTable table = describeTable(db, t);
                text.clear();
                appendCreateTable(text, table, options);
                data += toCp1252(text);
                appendRows(data, db, table, options);
            }
            writeScript(dataScriptPath, data);
        },
        {dropScriptPath, dataScriptPath});
}

} // namespace mx
