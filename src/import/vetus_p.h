#pragma once
// The steps of the Vetus import (vetusimport.h), each on the open shop's database inside the
// import's transaction, and the replacement of the work folder.
#include "platform/db/foreigndb.h"

#include <QString>

namespace mx {

class Database;

// A failure that stops the import, with the reason shown to the user.
struct ErroreImportazione {
    QString descrizione;
};

namespace vetus {

// Empties each table of the list and fills it with the source's rows; empties dettagliop.
// ErroreImportazione for a missing source table or a source column the shop's table lacks;
// DbError for any failure other than a refused row.
void copiaTabelle(const ForeignDatabase& source, Database& db);
// Turns the used inline slots of every opzioni record into dettagliop records.
void convertiOpzioni(Database& db);
// Sets every field of the first record of zona5 to zona8 to 0.
void azzeraZone(Database& db);
// Copies the source's settings record (row 0 of generale, when it has one) into the shop's,
// then sets template and the discounts. Never fails: a field that cannot be written keeps the
// shop's value.
void copiaGenerale(const ForeignTable& generale, Database& db);

// Copies the ordinary files of sourceWork (no sub-folders, no hidden files; a missing folder
// has none) into a new hidden folder of shopFolder (nuovaCartellaLavoro) and returns its path
// and, in numero, its mark; every file is on the disk when it returns. Two names that read
// alike (one in UTF-8, one in the code page) arrive both, each under its own bytes.
// ErroreImportazione when the folder cannot be made or a file cannot be copied (the new folder
// is removed again).
QString preparaLavoro(const QString& sourceWork, const QString& shopFolder, quint32* numero);

} // namespace vetus
} // namespace mx
