/*
 * Builds the changed-records export of the shop database. UpdParzialePossibile decides from
 * db/last.ini and the build marker whether the export applies. CreaTabelleDifferenze turns
 * upd.mdb, a scratch copy of sql.mdb, into per-table lists of keys to delete and the new or
 * changed rows only, by comparing it with last.mdb attached as lastdb. EsportaDBModificati writes
 * the difference scripts for each language and copies them to the published names. It then puts
 * full scripts in place for languages that came after the last upload.
 */
#include "publish/incremental.h"

#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/files.h"
#include "platform/filesystem.h"
#include "platform/interaction.h"
#include "platform/numbers.h"
#include "platform/textfile.h"
#include "publish/diffwriter.h"
#include "publish/sqlwriter.h"
#include "publish/sqlwriter_table.h"
#include "shop/buildmarker.h"

#include <cmath>

namespace mx {
namespace {

QString dbFolder(const ExportFolders& f) { return joinPath(f.shop, QStringLiteral("db")); }

// Quotes an identifier for SQL, doubling any inner double quote: a"b becomes "a""b".
QString q(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

QStringList lastUploadLines(const ExportFolders& folders)
{
    QStringList last = readLines(joinPath(dbFolder(folders), QStringLiteral("last.ini"))).value_or(QStringList());
    // Padding to eleven entries lets callers index fixed lines such as [4] even when last.ini is
    // short or missing.
    while (last.size() < 11)
        last.append(QString());
    return last;
}

// The full scripts of one language in place of its changed-records scripts: from the full
// export's cache of the build (made when missing or no longer fitting), copied over the
// published names.
bool publishFullLanguage(const ExportFolders& folders, const QString& token, int language, const SqlScriptOptions& options)
{
    const QString suffix = languageSuffix(language);
    const QString base = joinPath(folders.site, token);
    const QString data = base + QStringLiteral("db") + suffix + QStringLiteral(".sc");
    const QString drop = base + QStringLiteral("dbdel") + suffix + QStringLiteral(".sc");
    // Both scripts are removed and rebuilt together when either one does not fit, so the data and
    // drop scripts always come from the same build.
    if (!cachedScriptFits(data) || !cachedScriptFits(drop)) {
        (void)fs::remove(data);
        (void)fs::remove(drop);
        if (!ScriviTabelleSQL(joinPath(dbFolder(folders), QStringLiteral("sql.mdb")), data, drop, suffix, token, options))
            return false;
    }
    // The second copy runs only when the first succeeds; either failure gives false.
    return copyFile(data, joinPath(folders.site, publishedScriptName(token, QStringLiteral("db") + suffix)))
           && copyFile(drop, joinPath(folders.site, publishedScriptName(token, QStringLiteral("dbdel") + suffix)));
}

// Only an index of exactly one field named ID (in any letter case) counts; a composite index that
// includes ID does not.
bool hasIdIndex(const TableDef& def)
{
    for (const IndexDef& ix : def.indexes)
        if (ix.fields.size() == 1 && ix.fields.first().compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

bool UpdParzialePossibile(const ExportFolders& folders, const QString& token, const PublishTarget& target, bool ask)
{
    const QString db = dbFolder(folders);
    if (!fileExists(joinPath(db, QStringLiteral("last.mdb"))) || !fileExists(joinPath(db, QStringLiteral("last.ini"))))
        return false;
    const QStringList last = lastUploadLines(folders);
    const QString languages = buildMarkerLine(folders.site, token).value_or(QString());
    // Fewer languages built now than at the last upload rules out the partial upload, e.g. a
    // marker of 2 against 3 in last[4].
    if (Val(languages) < Val(last[4]))
        return false;
    // A different MySQL host or database name means last.mdb does not describe that server's data.
    if (target.dbHostname != last[2] || target.dbName != last[3])
        return false;
    // The same FTP host is enough, whatever the site address.
    if (target.hostname == last[0])
        return true;
    if (target.url != last[1])
        return false;
    if (!ask)
        return true;
    const QString dq = QStringLiteral("\"");
    const QString text = QStringLiteral("L'ultimo aggiornamento del database è relativo all'indirizzo FTP ") + dq + last[0] + dq
                         + QStringLiteral(".\r\nL'indirizo FTP è cambiato ma l'URL del sito (") + dq + target.url + dq
                         + QStringLiteral(") è rimasta uguale.Il nuovo indirizzo (") + dq + target.hostname + dq
                         + QStringLiteral(")\r\ncorrisponde al precedente (cioè il database utilizzato è sempre lo stesso)?");
    // Only an explicit Yes keeps the partial upload.
    return MsgBox(text, MsgIcon::Question, MsgButtons::YesNo, 1) == MsgResult::Yes;
}

int languagesOfLastUpload(const ExportFolders& folders)
{
    // Rounded and clamped, so 2.6 gives 3 and 7 gives 4.
    return qBound(0, int(std::lround(Val(lastUploadLines(folders)[4]))), 4);
}

bool CreaTabelleDifferenze(const QString& updPath, const QString& lastPath)
{
    try {
        Database last = Database::open(lastPath, OpenMode::Shared, true);
        Database upd = Database::open(updPath, OpenMode::Shared, false);
        // A working copy, deleted after use: no durable journal for its mass delete.
        upd.setSynchronous(false);
        QStringList tables;
        // Tables whose names start with MSys (in any case) are never compared.
        for (const QString& t : upd.tableNames())
            if (!t.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive))
                tables.append(t);
        QList<TableDef> lastDefs;
        for (const QString& t : tables) {
            // lastDefs stays index-aligned with tables. The ID check runs before any table is
            // created, so a false here leaves the work copy unchanged.
            lastDefs.append(last.tableDef(t)); // throws when last.mdb lacks the table
            if (!hasIdIndex(lastDefs.back()))
                return false;
        }
        // last.mdb is closed before the same file is attached to upd under the name lastdb.
        last.close();

        ScopedAttach attached(upd, lastPath, QStringLiteral("lastdb"));
        // Every statement of every table runs inside this one transaction, committed only after
        // the last table.
        Transaction tx(upd);
        for (qsizetype i = 0; i < tables.size(); ++i) {
            const QString t = tables[i];
            const QString del = q(QStringLiteral("del_") + t);
            const QString mine = QStringLiteral("main.") + q(t);
            // The table name as last.mdb stores it, which may differ in letter case from t.
            const QString theirs = QStringLiteral("lastdb.") + q(lastDefs[i].name);
            // The keys are kept as text. Deleted keys go in first, then the keys of changed rows,
            // each in rowid order. Example: ID 5 only in last lands in del_T; ID 7 with a changed
            // price lands in del_T and stays in T; an unchanged ID 8 is removed from T; a new ID 9
            // stays in T.
            upd.executeScript(QStringLiteral("CREATE TABLE %1 (\"ID\" LONGTEXT)").arg(del));
            // The keys that disappeared.
            upd.execute(QStringLiteral("INSERT INTO %1 (\"ID\") SELECT CAST(l.\"ID\" AS TEXT) FROM %2 l WHERE l.\"ID\" NOT IN "
                                       "(SELECT \"ID\" FROM %3 WHERE \"ID\" IS NOT NULL) ORDER BY l.rowid")
                            .arg(del, theirs, mine));
            // Field by field, Null against a value included, texts with their letter case.
            QStringList differs, same;
            for (const FieldDef& f : upd.tableDef(t).fields) {
                // IS NOT treats Null against a value as different and two Nulls as equal; COLLATE
                // BINARY makes Abc differ from abc. The fields come from upd's table, so a field
                // missing from last.mdb makes the statement fail and the step return false.
                differs.append(QStringLiteral("u.%1 IS NOT l.%1 COLLATE BINARY").arg(q(f.name)));
                same.append(QStringLiteral("u.%1 IS l.%1 COLLATE BINARY").arg(q(f.name)));
            }
            const QString join = QStringLiteral(" FROM %1 u JOIN %2 l ON l.\"ID\" = u.\"ID\" WHERE ").arg(mine, theirs);
            upd.execute(QStringLiteral("INSERT INTO %1 (\"ID\") SELECT CAST(u.\"ID\" AS TEXT)").arg(del) + join
                        + differs.join(QLatin1String(" OR ")) + QStringLiteral(" ORDER BY u.rowid"));
            // Only rows equal in every field are removed; rows without a match in last.mdb are not
            // in the join and stay.
            upd.execute(QStringLiteral("DELETE FROM %1 WHERE rowid IN (SELECT u.rowid").arg(mine) + join
                        + same.join(QLatin1String(" AND ")) + QLatin1Char(')'));
        }
        tx.commit();
        return true;
    } catch (const DbError&) {
        return false;
    }
}

bool EsportaDBModificati(const ExportFolders& folders, const QString& token, const SqlScriptOptions& options,
                         QStringList* notes)
{
    const QString base = joinPath(folders.site, token);
    // A negative count is a failure; zero means nothing needs writing, and the cached scripts are
    // copied as they are.
    const int languages = languagesToWrite(folders.site, token, QStringLiteral("dbupd"), QStringLiteral("dbdelupd"));
    if (languages < 0)
        return false;
    if (languages > 0) {
        const QString db = dbFolder(folders);
        // upd.mdb is rebuilt from a fresh copy each time and removed on every path out of this
        // block.
        const QString upd = joinPath(db, QStringLiteral("upd.mdb"));
        (void)fs::remove(upd);
        // upd.mdb is a working copy, deleted below: a plain copy, without waiting for the disk.
        if (!copyFileScratch(joinPath(db, QStringLiteral("sql.mdb")), upd)
            || !CreaTabelleDifferenze(upd, joinPath(db, QStringLiteral("last.mdb")))) {
            (void)fs::remove(upd);
            return false;
        }
        const bool ok = writeCachedScripts(base, languages, QStringLiteral("dbupd"), QStringLiteral("dbdelupd"),
                                           [&](const QString& ins, const QString& del, const QString& suffix) {
                                               return ScriviDifferenzeSQL(upd, ins, del, suffix, token, options);
                                           });
        (void)fs::remove(upd);
        if (!ok)
            return false; // the full export takes over
    }
    if (!copyCachedScripts(base, folders.site, token, QStringLiteral("dbupd"), QStringLiteral("dbdelupd")))
        return false;
    // A language added since the last upload has no tables on the server to change yet.
    const int built = qMin(builtLanguageCount(folders.site, token), 4);
    // Example: a last upload with 2 languages and 4 built gives full scripts for languages 3 and
    // 4; built is capped at 4, like languagesOfLastUpload.
    for (int i = languagesOfLastUpload(folders) + 1; i <= built; ++i) {
        if (!publishFullLanguage(folders, token, i, options))
            return false;
        if (notes)
            notes->append(QStringLiteral("Lingua %1: nessun caricamento completo sul server da quando la lingua è stata aggiunta, "
                                         "il database della lingua viene caricato per intero.")
                              .arg(i));
    }
    return true;
}

} // namespace mx
