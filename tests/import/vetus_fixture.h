#pragma once
// The Vetus shops of the import's tests, and what they read back as after an import.
#include "common/testutil.h"
#include "common/vetusshop.h"
#include "platform/db/database.h"
#include "platform/db/foreigndb.h"
#include "platform/scripted_interaction.h"
#include "shop/shopstate.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace mx::test {

// The tables the import replaces whole, in its order.
const QStringList& vetusTables();

// A Vetus shop with every table of the import and every column of this program's tables
// (taken from model): departments and products (one product's ordinamento is the text
// "terzo", declared as text in the source, which the shop's whole-number column refuses),
// languages, countries, payments, four zones, option groups with inline slots (group 5: slots
// 1 and 3 used, selezionato 2, slot 2 empty but priced, slot 4 with only its fourth-language
// text; group 6: slots 1 and 15) and a settings record with two fields the shop lacks.
QList<JetTable> fullVetusShop(const Database& model, int versione = 250);
// A narrow one, few columns per table, small enough for a Jet 3 file.
QList<JetTable> narrowVetusShop(const Database& model);
// The rows of a table of such a list.
JetTable& tableOf(QList<JetTable>& tables, const QString& name);

// Writes files (relative path -> content) below folder, making the folders they need.
void writeFiles(const QString& folder, const QMap<QString, QByteArray>& files);
// A source work folder: two files, a hidden one and a sub-folder with a file.
void writeVetusWork(const QString& shopFolder);
// What a folder holds, sub-folders included: relative path -> content ("<dir>" for folders).
QMap<QString, QByteArray> folderContents(const QString& folder);

// Every table of an open shop, row by row, as text; for "nothing changed".
QString snapshot(Database& db);

// Expects the shop's table to hold the source's rows (but those of skipRows, indexes of source
// rows) in their order, keys included, each value as the shop's column stores it; columns whose
// name starts with one of ignored are not compared.
void expectImported(const ForeignDatabase& source, Database& db, const QString& table, const QList<int>& skipRows = {},
                    const QStringList& ignored = {});

// What an import test starts from: the shop's folder and the Vetus shop's, side by side in a
// temporary folder, the shop's state and a scripted user.
class VetusSourceTest : public ::testing::Test {
protected:
    QString catalog() const { return vetus + QStringLiteral("/catalog.mdb"); }

    TempDir tmp;
    QString shop = tmp.path() + QStringLiteral("/negozio");
    QString vetus = tmp.path() + QStringLiteral("/vetus");
    ShopState state;
    ScriptedInteraction user;
};

} // namespace mx::test
