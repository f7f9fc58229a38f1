#pragma once
// Shops of the Vetus editions for the import's tests and benchmark: Access files written by the
// tests' own Jet writer, their tables declared with the columns of this program's shop tables
// (taken from a shop of ours), so that a test states only the rows it cares about.
#include "common/jetwriter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace mx {
class Database;
}

namespace mx::test {

// The table `table` of shop as a Jet table without rows: every column (or only those named in
// columns, in that order), with its Jet type and text size.
JetTable vetusTable(const Database& shop, const QString& table, const QStringList& columns = {});

// The same with every column and every row of the shop's table, in its order (a Null Yes/No
// as false).
JetTable vetusTableWithRows(Database& shop, const QString& table);

// A row for t: the named values (names without regard to case), Null elsewhere and false in
// Yes/No columns (an Access Yes/No is never Null). A name t lacks is a test error (throws
// std::invalid_argument).
QList<Value> vetusRow(const JetTable& t, const QList<std::pair<QString, Value>>& values);

// Writes folder/catalog.mdb holding tables; folder is made when missing.
void writeVetusShop(const QString& folder, JetVersion version, const QList<JetTable>& tables);

} // namespace mx::test
