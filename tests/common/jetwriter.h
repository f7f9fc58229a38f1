#pragma once
// A small writer of Access (Jet 3 and Jet 4) database files, for tests and benchmarks only: the
// imports read files of other programs, and nothing we can install writes one, so the tests
// make their own. It is never linked into the program.
//
// What it writes: the database definition page, the catalogue MSysObjects (Id, Name, Type,
// Flags, LvProp) and, for each table, its definition (spread over as many pages as it needs)
// and its rows on data pages in the given order, found through usage maps (the inline kind for
// up to a few hundred data pages, the kind that points to map pages beyond). The file is read
// back by mdbtools (mdb-tables, mdb-schema, mdb-export) and libmdb.
//
// Limits, all refused with std::invalid_argument rather than written wrong:
// - Column types: Yes/No, Byte, Integer, Long, AutoNumber (a Long marked as such; its values
//   are the ones given), Single, Double, Currency, Date/Time, Text (size in characters, 1 to
//   255) and Memo. No OLE, binary, GUID or decimal columns of the tables' own.
// - No indexes, relations, properties (default values, required flags) or deleted columns; a
//   table's properties can only be given as bytes that are no properties at all (see below).
// - Memo values are stored inline in their row: every row must fit in one data page (about
//   2 KB for Jet 3, 4 KB for Jet 4). Jet 3 rows longer than 256 bytes carry their jump table.
// - Jet 3 texts are Windows-1252: a character outside it is refused. Jet 4 texts are written
//   as plain UCS-2 (never compressed).
// - Values must suit their column (Null anywhere; Bool for Yes/No; numbers for number columns;
//   Date for Date/Time; Text for Text and Memo, not longer than the column).
#include "platform/db/jettype.h"
#include "platform/db/value.h"

#include <QList>
#include <QString>

namespace mx::test {

enum class JetVersion { Jet3, Jet4 };

struct JetColumn {
    QString name;
    JetType type = JetType::Text;
    int size = 0; // Text: maximum characters (0 means 255); ignored for other types
};

struct JetTable {
    QString name;
    QList<JetColumn> columns;
    QList<QList<Value>> rows; // one value per column, in column order
    // The catalogue's properties of the table (its LvProp), stored inline as this text's bytes
    // as the format stores a text; empty: none. For tests of damaged properties only.
    QString properties = {};
};

// Writes a new database file at path (an existing file is replaced) holding the tables in the
// given order. Throws std::invalid_argument for what the writer cannot write (see above) and
// std::runtime_error when the file cannot be written.
void writeJetDatabase(const QString& path, JetVersion version, const QList<JetTable>& tables);

} // namespace mx::test
