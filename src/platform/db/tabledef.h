#pragma once
// Table definitions: what the layer reads back from a table's declaration (and writes when it
// creates one). Everything the MySQL script writer needs is recoverable exactly: field names
// and order, Jet types, text sizes, required flags, default texts verbatim, case-insensitive
// comparison, and the indexes with their fields, unique and primary flags.
//
// The operations on table definitions are members of mx::Database (database.h):
// tableNames, hasTable, tableDef, createTable, addField, createIndex, dropTable, copyTable.
//
// Index names. SQLite index names are shared by the whole database, while every table has its
// own index names. An index of table T named N is therefore stored under the SQLite name
// "T.N" (write it quoted in schema text: CREATE UNIQUE INDEX "categorie.ID" ON categorie(ID)),
// and read back as N. An index whose SQLite name has no "T." prefix reads back under its whole
// name. The primary key (declared in CREATE TABLE: a column's PRIMARY KEY or a table
// constraint PRIMARY KEY (a, b)) reads back as the index "PrimaryKey", unique and primary.
// The automatic index of a UNIQUE constraint reads back under the name of its first field
// (declare a named index instead where the name matters).
#include "platform/db/jettype.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace mx {

struct FieldDef {
    QString name;
    JetType type = JetType::Text;
    int size = 0;            // Text: maximum characters (0 when creating means 255); 0 otherwise
    bool required = false;   // NOT NULL
    QString defaultText;     // the SQL text of DEFAULT exactly as declared ("0", "'###'",
                             // "TRUE", "-1"); empty: no default
    bool noCase = false;     // COLLATE NOCASE
    int ordinal = -1;        // position in the table from 0 (read back; ignored when creating)

    bool operator==(const FieldDef&) const = default;
};

struct IndexDef {
    QString name;            // without the "table." prefix
    QStringList fields;      // in index order
    bool unique = false;
    bool primary = false;    // the primary key (also unique)

    bool operator==(const IndexDef&) const = default;
};

struct TableDef {
    QString name;
    QList<FieldDef> fields;  // in table order
    QList<IndexDef> indexes; // primary key first, then the others by name

    // The field of that name (without regard to case), or nullptr.
    const FieldDef* field(const QString& name) const;
    const IndexDef* index(const QString& name) const;
};

// The CREATE TABLE statement the layer writes for a definition (fields in order, a PRIMARY
// KEY constraint for a primary index, defaults verbatim); the other indexes are separate
// CREATE INDEX statements (createIndexSql). Names are quoted with "".
QString createTableSql(const TableDef& def);
QString createIndexSql(const QString& table, const IndexDef& index);
// A field's column definition: "\"name\" TEXT(50) NOT NULL DEFAULT '###' COLLATE NOCASE".
// Throws DbError(Syntax) for a default that is not a plain literal (isDeclarableDefault).
QString columnSql(const FieldDef& field);

} // namespace mx
