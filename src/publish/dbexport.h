#pragma once
// The full database export: the MySQL scripts of every site language, written once per build
// into a cache in the site folder (named after the build token) and copied for the upload under
// the names only the build token gives (publishedScriptName).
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
// The name a script goes by in the site folder and on the server, for the stem "db", "dbdel",
// "db_l2", ... (the file db.sql, dbdel.sql, db_l2.sql of the server script's peers): ".ht", the
// stem, "-", the first 32 hexadecimal digits of SHA-256 of token + "/" + stem + ".sql", and
// ".sql". Only who knows the build token can name a script (the catalogue with every price list
// and hidden department, and the token itself), and web servers that keep the stock rule for
// names beginning with ".ht" (Apache) refuse it to any visitor. updatedb.php derives the same.
QString publishedScriptName(const QString& token, const QString& stem);
// The published scripts of languages 1..languages, data script then drop script of each, as
// paths in site.
QStringList publishedScripts(const QString& site, const QString& token, int languages);
// Removes the published scripts of any build from site: the derived names and the plain
// db*.sql names of older versions.
void removePublishedScripts(const QString& site);

// Copies, for the four languages, base+dataName+suffix+".sc" and base+dropName+suffix+".sc" to
// their published names ("db"+suffix and "dbdel"+suffix) in site; a missing cached file is
// skipped. False when a copy failed.
bool copyCachedScripts(const QString& base, const QString& site, const QString& token, const QString& dataName,
                       const QString& dropName);

// The cache check of a build's scripts (site/token+name+suffix+".sc"): the cache is in use only
// when the data and drop script of every language of the build marker are there, whole (their
// end line) and written for the setting QS2; otherwise every cached script of the kind is
// removed (a cache that a run killed between two languages left in part is made again). Returns 0 when the cache stays in use,
// otherwise the number of languages to write (1..4), or -1 when the build marker announces none.
int languagesToWrite(const QString& site, const QString& token, const QString& dataName, const QString& dropName);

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
