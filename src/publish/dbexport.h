#pragma once
// The full database export: the MySQL scripts of every site language, written once per build
// into a cache in the site folder (named after the build token) and copied to db.sql,
// dbdel.sql, db_l2.sql, ... for the upload.
#include "publish/sqlwriter_table.h"

#include <QString>
#include <QStringList>

namespace mx {

struct ExportFolders {
    QString shop; // CartellaNegozio: holds db/sql.mdb
    QString site; // CartellaSito: the build marker, the script cache and the published scripts
};

// "", "_l2", "_l3", "_l4".
QString languageSuffix(int language);
// The number of languages on the first line of the build marker (site/<token>.sc); 0 when
// the marker is missing or does not start with a number.
int builtLanguageCount(const QString& markerPath);
// Copies, for the four languages, base+dataName+suffix+".sc" to site/db+suffix+".sql" and
// base+dropName+suffix+".sc" to site/dbdel+suffix+".sql"; a missing cached file is skipped.
// False when a copy failed.
bool copyCachedScripts(const QString& base, const QString& site, const QString& dataName, const QString& dropName);

// Writes (or reuses) the cached scripts and makes the published copies. False when no script
// could be made (no build marker) or a script failed to be written: the caller must not
// publish the database then. The writer has shown its error to the user.
bool EsportaDB(const ExportFolders& folders, const QString& token, const SqlScriptOptions& options);

} // namespace mx
