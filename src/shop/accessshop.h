#pragma once
// Shop folders whose databases are Access (Jet 3 or Jet 4) files, as a shop folder copied from
// an installation that kept its shop in Access brings them. This program keeps its databases in
// its own store, so such a folder is converted once, with the user's consent: each database is
// read through the foreign-database reader and written into a copy of the program's empty
// database of the same name, and the original stays beside it under its name + ".access".
//
// A conversion never leaves a half-written file under a database's name: the new store is
// filled (in one transaction) under a temporary name, synced, and only then takes the name,
// while the original keeps its own under the ".access" name (a second name of the same file).
// A process killed at any moment leaves the original in place, or the finished conversion.
#include <QString>
#include <QStringList>

namespace mx {

// Whether the file at path is an Access database, by its first bytes (the engine's name in its
// header). A missing or unreadable file is not.
bool isAccessFile(const QString& path);

// The format version an Access shop database records (generale.versione of its first record);
// 0 when the table, the column or the record is missing or the value is Null. Throws DbError
// when the file cannot be read.
qint64 versioneAccess(const QString& path);

// The question asked before a shop folder is converted.
QString domandaConversioneAccess();

struct EsitoConversioneAccess {
    bool convertito = false;
    QString motivo;       // why the shop was not converted (Italian, for the user)
    QStringList messe;    // databases that could not be read and were set aside (file names)
};

// Converts the shop folder whose catalog.mdb is an Access file, taking the empty databases from
// programFolder/new. catalog.mdb must convert: when it cannot (a damaged file, a value its column
// cannot hold, a file that cannot be written), nothing of the folder changes and motivo says why.
// The companions the folder brings as Access files are converted the same way first: mxftp.mdb
// (the record of sent files, so the next publish does not send the whole site again), the empty
// tag and staging databases source.new and new.mdb, and the tag database source.mdb. One that
// cannot be read is set aside under its ".access" name, the empty one of the program takes its
// place (source.mdb, which every build makes anew, is only set aside), and for mxftp.mdb a line
// in the site upload's log says why the next publish sends every file.
EsitoConversioneAccess ConvertiNegozioAccess(const QString& folder, const QString& programFolder);

} // namespace mx
