/*
 * Writes the two difference scripts of one language from the difference database, inside
 * runScriptWriter, which is given both output paths. The delete script is built as text from each
 * table's del_ table of keys. The insert script is built as CP1252 bytes by appendRows over the
 * same tables. Each script ends with endLine carrying its count of statements.
 */
#include "publish/diffwriter.h"

#include "platform/codepage.h"
#include "platform/db/database.h"
#include "publish/sqlwriter_escape.h"

namespace mx {

bool ScriviDifferenzeSQL(const QString& databasePath, const QString& fileIns, const QString& fileDel,
                         const QString& suffix, const QString& token, const SqlScriptOptions& options)
{
    return runScriptWriter([&] {
        Database db = Database::open(databasePath, OpenMode::Shared, true);
        // One table list drives both scripts, so they cover the same tables in the same order.
        const QStringList tables = selectedTables(db, suffix, true);

        QString del;
        appendHeader(del, token, options);
        qsizetype deletes = 0;
        for (const QString& t : tables) {
            const QString id = CorreggiIdentificatore(t);
            del += QLatin1String("\r\n");
            const auto keys = db.query(QStringLiteral("SELECT \"ID\" FROM \"del_%1\" ORDER BY rowid")
                                           .arg(QString(t).replace(QLatin1Char('"'), QLatin1String("\"\""))));
            // Keys go 50 to a statement: 120 keys give three DELETEs, with 50, 50 and 20 keys.
            for (qsizetype from = 0; from < keys.size(); from += 50) {
                del += QLatin1String("DELETE FROM ") + id + QLatin1String(" WHERE ID IN (");
                for (qsizetype k = from; k < qMin(from + 50, keys.size()); ++k) {
                    if (k > from)
                        del += QLatin1Char(',');
                    // Escaped like every other text: a key can neither end the literal nor
                    // leave a dangling backslash.
                    del += QLatin1Char('\'');
                    appendEscapedDefault(del, keys[k].value(0).toString());
                    del += QLatin1Char('\'');
                }
                del += QLatin1Char(')') + options.terminator + QLatin1String("\r\n");
                // deletes counts statements, not keys; that number goes into the end line.
                ++deletes;
            }
        }
        del += endLine(deletes);
        writeScript(fileDel, del);

        QString header;
        appendHeader(header, token, options);
        QByteArray ins = toCp1252(header);
        qsizetype inserts = 0;
        for (const QString& t : tables) {
            // Each table's rows are set off by an empty line, as in the delete script.
            ins += "\r\n";
            inserts += appendRows(ins, db, describeTable(db, t), options);
        }
        ins += toCp1252(endLine(inserts));
        writeScript(fileIns, ins);
    }, {fileDel, fileIns});
}

} // namespace mx
