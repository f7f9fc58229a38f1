#pragma once
// Shop folders whose databases are Access (Jet 3 or Jet 4) files, as a shop folder copied from
// an installation that kept its shop in Access brings them. This program keeps its databases in
// its own store, so such a folder is converted once, with the user's consent: each database is
// read through the foreign-database reader and written into a copy of the program's empty
// database of the same name, and the original stays beside it under its name + ".access".
//
// A conversion never leaves a half-written file under a database's name: each new store is
// filled (in one transaction) under a temporary name (name + ".mxconv") and synced, and only
// then takes the name, while the original keeps its own under the ".access" name (a second name
// of the same file). catalog.mdb takes its conversion first, once every other file's is ready:
// until then the folder is as it was (a stop leaves only temporary files, which the next opening
// removes); from then on the folder is a converted shop, and a companion that has not yet taken
// its conversion when the process stops or a rename fails takes it at the next opening, without
// the question being asked again.
//
// Both run under the shop's lock (shop/shoplock.h), the advisory lock that the exclusive open
// of catalog.mdb takes (platform/db/database.h), held from their first step to their last: a
// copy of the program that has the shop open, or converts or cleans up the folder, keeps every
// other out (they throw DbError(InUse)), so a second opening never removes what a running
// conversion made.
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

// The question asked before the shop folder is converted: it names every file the conversion
// converts and every original it keeps.
QString domandaConversioneAccess(const QString& folder);

struct EsitoConversioneAccess {
    bool convertito = false;   // the whole folder was converted
    bool daCompletare = false; // catalog.mdb was converted, a companion not yet (see below)
    QString motivo;            // why the shop was not (wholly) converted (Italian, for the user)
    QStringList messe;         // databases that could not be read and were set aside (file names)
};

// Converts the shop folder whose catalog.mdb is an Access file, taking the empty databases from
// programFolder/new. catalog.mdb must convert: when it cannot (a damaged file, a table missing
// from it, a value its column cannot hold, a file that cannot be written, a ".access" name that
// is taken by a link or by another file), nothing of the folder changes and motivo says why.
// The empty database's rows never reach the conversion: every table starts empty and holds the
// source's rows; a table the source lacks refuses it, unless this program makes that table
// itself in a shop that lacks it (it is then made empty, as the program makes it).
// The companions the folder brings as Access files are converted the same way: mxftp.mdb
// (the record of sent files, so the next publish does not send the whole site again), the empty
// tag and staging databases source.new and new.mdb, and the tag database source.mdb. One that
// cannot be read is set aside under its ".access" name, the empty one of the program takes its
// place (source.mdb, which every build makes anew, is only set aside), and for mxftp.mdb a line
// in the site upload's log says why the next publish sends every file. When a companion cannot
// take its conversion after catalog.mdb took its own, daCompletare says so and the next
// CompletaConversioneAccess finishes the work. A catalog.mdb that is no longer an Access file
// once the lock is taken (another copy converted the folder meanwhile) is refused, and nothing
// changes. Throws DbError(InUse) when another holds the shop's lock.
EsitoConversioneAccess ConvertiNegozioAccess(const QString& folder, const QString& programFolder);

// What the opening of a shop folder does first with what a conversion stopped (or failed) before
// its end left there: when catalog.mdb had taken its conversion, each companion that still waits
// takes its own; otherwise the temporary files go, and so do the second names of the originals
// that such a conversion made, and the folder is as it was. Returns "" when done, else why a
// companion could not take its conversion (Italian, for the user; the next opening tries again).
// Throws DbError(InUse) when another holds the shop's lock: a copy of the program that converts
// the folder or has the shop open.
QString CompletaConversioneAccess(const QString& folder);

} // namespace mx
