/*
 * Builds the files the store tests load. A shop folder gets catalog.mdb from shop.sql, two
 * one-table databases, the work sub-folders and optionally the shipped code. A program folder gets
 * a shop in new/, two templates and a language file. Helpers read generale and table columns back
 * and probe file locks with flock. FakeWindow records what the store does into public fields and
 * reads the shop through the shared ShopState's DatabaseNegozio, which must be open when
 * RiempiAlbero or LeggiLingue runs.
 */
#include "shop/test_store_fixture.h"

#include "catalogue/language.h"
#include "common/testutil.h"

#include <QDir>

namespace mx::test {

namespace {

// Creates a database with one table of ID and nome; used for source.new and mxftp.mdb.
void emptyDatabase(const QString& path, const QString& table)
{
    Database db = Database::create(path);
    db.execute(QStringLiteral("CREATE TABLE %1 (ID COUNTER PRIMARY KEY, nome TEXT(255))").arg(table));
    db.close();
}

} // namespace

QString shippedCode() { return QStringLiteral(MX_SOURCE_DIR) + QStringLiteral("/program/new/code"); }

void makeShop(const QString& folder, int versione, bool current, bool withCode)
{
    QDir().mkpath(folder);
    {
        Database db = Database::create(folder + QStringLiteral("/catalog.mdb"));
        db.executeScript(QString::fromUtf8(readBytes(dataDir() + QStringLiteral("/shop/shop.sql"))));
        // With the extra generale columns a shop already looks upgraded; without them it looks
        // like an older format.
        if (current) {
            db.executeScript(QStringLiteral(
                "ALTER TABLE generale ADD COLUMN p3p MEMO;"
                "ALTER TABLE generale ADD COLUMN subtitleincart YESNO;"
                "ALTER TABLE generale ADD COLUMN regprices YESNO;"
                "ALTER TABLE generale ADD COLUMN singleitem_search YESNO;"
                "ALTER TABLE generale ADD COLUMN singleitem_vet YESNO;"
                "ALTER TABLE generale ADD COLUMN reglist YESNO;"
                "ALTER TABLE generale ADD COLUMN showsigns YESNO"));
        }
        // versione is written after the script, so any number, including one outside the accepted
        // range, can be stored.
        db.execute(QStringLiteral("UPDATE generale SET versione = ?"), { versione });
        db.close();
    }
    emptyDatabase(folder + QStringLiteral("/source.new"), QStringLiteral("categoria"));
    emptyDatabase(folder + QStringLiteral("/mxftp.mdb"), QStringLiteral("files"));
    for (const char* sub : { "work", "online", "scripts", "db" })
        QDir(folder).mkdir(QLatin1String(sub));
    if (withCode)
        copyTree(shippedCode(), folder + QStringLiteral("/code"));
}

void makeProgramFolder(const QString& folder)
{
    // new/ holds a full shop with the defaults, so it includes the shipped code.
    makeShop(folder + QStringLiteral("/new"));
    writeBytes(folder + QStringLiteral("/template/base/modello1.htm"), "<html></html>\r\n");
    writeBytes(folder + QStringLiteral("/template/vuoto/leggimi.txt"), "nessun modello\r\n");
    writeBytes(folder + QStringLiteral("/languages/italiano.lng"), "\r\n");
}

Value generaleValue(const QString& shopFolder, const QString& field)
{
    Database db = Database::open(shopFolder + QStringLiteral("/catalog.mdb"), OpenMode::Shared, true);
    // The field name goes into the SQL text as is, so it must be a plain column name of generale.
    return db.scalar(QStringLiteral("SELECT %1 FROM generale").arg(field));
}

QStringList columnsOf(const QString& dbPath, const QString& table)
{
    Database db = Database::open(dbPath, OpenMode::Shared, true);
    QStringList names;
    for (const FieldDef& f : db.tableDef(table).fields)
        names << f.name;
    return names;
}

bool lockableByOtherProcess(const QString& dbPath)
{
    // flock -n gives up at once instead of waiting. The result is also false when flock cannot be
    // run, since QProcess::execute then returns a negative code.
    return QProcess::execute(QStringLiteral("flock"), { QStringLiteral("-n"), QStringLiteral("-x"), dbPath,
                                                         QStringLiteral("true") })
        == 0;
}

void FakeWindow::RiempiAlbero(bool)
{
    tree.clear();
    // DatabaseNegozio is dereferenced without a check.
    for (const auto& row : m_state.DatabaseNegozio->query(
             QStringLiteral("SELECT ID FROM categorie ORDER BY livello, ordinamento")))
        tree << row.first().toString();
}

void FakeWindow::setTxtSetting(int index, const QString& text)
{
    // txtSetting has two entries, so only index 0 (siteonline) and 1 (sitescript) are valid.
    txtSetting[index] = text;
    // The box is bound: its text goes into the settings record.
    dataSource(ShopData::Generale).setField(index == 0 ? QStringLiteral("siteonline") : QStringLiteral("sitescript"),
                                            text);
}

void FakeWindow::LeggiLingue() { mx::LeggiLingue(*m_state.DatabaseNegozio, m_state); }

void FakeWindow::unload()
{
    // ClosedShopHandOver checks that this count grows during a hand-over.
    ++unloads;
    for (DataSource& ds : sources)
        ds.close();
    templates.clear();
    tree.clear();
}

} // namespace mx::test
