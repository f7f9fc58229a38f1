#pragma once
// The incremental database export: only the rows that changed since the last successful
// database upload (db/last.mdb, db/last.ini), as scripts under the names of the full export.
#include "publish/dbexport.h"

#include <QString>
#include <QStringList>

namespace mx {

// The shop settings the check compares with the last upload (fields of generale).
struct PublishTarget {
    QString hostname;   // FTP host
    QString url;        // site address
    QString dbHostname; // MySQL host
    QString dbName;     // MySQL database
};

// Whether an upload of the changed records only is possible. With ask, a changed FTP host on
// an unchanged site address is put to the user as a question; without it, it counts as the
// same server. Any error gives false.
bool UpdParzialePossibile(const ExportFolders& folders, const QString& token, const PublishTarget& target, bool ask);

// The number of languages the last successful upload loaded (line 5 of db/last.ini); 0 when
// there is no record.
int languagesOfLastUpload(const ExportFolders& folders);

// Writes (or reuses) the cached difference scripts of every built language and copies them to
// the published names of db.sql, dbdel.sql, ... (publishedScriptName). A language that the
// last successful upload did not load (added since, so the server has none of its tables)
// gets its full scripts instead, and a line for the publishing log in notes. True when the
// scripts are in place; false when the caller must make the full export instead (no build
// marker, a failed difference step, or a script that failed).
bool EsportaDBModificati(const ExportFolders& folders, const QString& token, const SqlScriptOptions& options,
                         QStringList* notes = nullptr);

// The difference step: for every table T of the work copy at updPath, a table del_T with the
// keys to delete on the server (those gone since lastPath, then those of changed rows), and T
// left with its new and changed rows only. A change between Null and a value counts; texts
// compare with their letter case. False on any error (a table, field or "+ID" index missing
// from lastPath included).
bool CreaTabelleDifferenze(const QString& updPath, const QString& lastPath);

} // namespace mx
