#include "publish/sqlwriter.h"

#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/interaction.h"

#include <QFile>

namespace mx {
namespace {
void fail(const QString& description) { MsgBox(description); }
} // namespace

bool ScriviTabelleSQL(const QString& databasePath, const QString& dataScriptPath, const QString& dropScriptPath,
                      const QString& suffix, const QString& token, const SqlScriptOptions& options)
{
    try {
        Database db = Database::open(databasePath, OpenMode::Shared, true);
        const QStringList tables = selectedTables(db, suffix, false);

        QString drop;
        appendHeader(drop, token, options);
        for (const QString& t : tables)
            drop += QLatin1String("\r\nDROP TABLE ") + CorreggiIdentificatore(t) + options.terminator + QLatin1String("\r\n");
        writeScript(dropScriptPath, drop);

        QString data;
        appendHeader(data, token, options);
        for (const QString& t : tables) {
            const SqlTable table = describeTable(db, t);
            appendCreateTable(data, table, options);
            appendRows(data, db, table, options);
        }
        writeScript(dataScriptPath, data);
        return true;
    } catch (const SqlScriptError& e) {
        fail(e.message());
    } catch (const DbError& e) {
        fail(e.message());
    }
    // A drop script without its data script would empty the server's tables: neither stays.
    QFile::remove(dropScriptPath);
    QFile::remove(dataScriptPath);
    return false;
}

} // namespace mx
