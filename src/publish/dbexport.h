#pragma once
// The full database export: the MySQL scripts of every site language, written once per build
// into a cache in the site folder (named after the build token) and copied to db.sql,
// dbdel.sql, db_l2.sql, ... for the upload.
#include "publish/sqlwriter_table.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace mx {

struct ExportFolders {
    QString shop; // CartellaNegozio: holds db/sql.mdb
    QString site; // CartellaSito: the build marker, the script cache and the published scripts
};

// "", "_l2", "_l3", "_l4".
QString languageSuffix(int language);
// Copies, for the four languages, base+dataName+suffix+".sc" to site/db+suffix+".sql" and
// base+dropName+suffix+".sc" to site/dbdel+suffix+".sql"; a missing cached file is skipped.
// False when a copy failed.
bool copyCachedScripts(const QString& base, const QString& site, const QString& dataName, const QString& dropName);

// The cache check of a build's scripts: removes base+cachedName+".sc" when its terminator line
// no longer fits the setting QS2. Returns 0 when the cache stays in use, otherwise the number
// of languages to write (1..4), or -1 when the build marker announces none.
int languagesToWrite(const QString& site, const QString& token, const QString& cachedName);

// Makes the cached scripts base+dataName+suffix+".sc" and base+dropName+suffix+".sc" of the
// languages 1..languages with write(data, drop, suffix), after removing the old ones. When a
// language fails, the cached scripts of every language are removed and false is returned.
bool writeCachedScripts(const QString& base, int languages, const QString& dataName, const QString& dropName,
                        const std::function<bool(const QString&, const QString&, const QString&)>& write);

// Writes (or reuses) the cached scripts and makes the published copies. False when no script
// could be made (no build marker) or a script failed to be written: the caller must not
// publish the database then. The writer has shown its error to the user.
bool EsportaDB(const ExportFolders& folders, const QString& token, const SqlScriptOptions& options);

} // namespace mx
