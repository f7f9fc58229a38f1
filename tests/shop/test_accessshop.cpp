// Shop folders whose catalog.mdb is an Access file, as they are copied from an installation
// that kept its shops in Access: the conversion into this program's store (every table row for
// row, keys kept), the question the opening and the load ask, and what a refusal, a damaged
// file, a missing table, a link in the place of a kept original, a rename that fails or a
// process killed half-way leaves in the folder.
#include "shop/test_store_base.h"

#include "common/childprocess.h"
#include "common/vetusshop.h"
#include "platform/codepage.h"
#include "platform/db/foreigndb.h"
#include "platform/filesystem.h"
#include "shop/accessshop.h"
#include "shop/upgrade.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace mx;
using namespace mx::test;

namespace {

// The question for a folder that brings catalog.mdb, mxftp.mdb and source.new as Access files
// (the store tests' empty shop has no new.mdb).
const QString kDomanda = QStringLiteral(
    "Il negozio è nel formato di Access. Per aprirlo, Mercatix lo converte nel proprio formato (file catalog.mdb, "
    "mxftp.mdb e source.new); i file originali saranno conservati come catalog.mdb.access, mxftp.mdb.access e "
    "source.new.access. Continuare?");

Value euro(qint64 tenThousandths) { return Value(Currency::fromRaw(tenThousandths)); }

// Sets values of a row of table by column name.
void set(const JetTable& table, QList<Value>& row, const QList<std::pair<QString, Value>>& values)
{
    for (const auto& [name, value] : values) {
        qsizetype at = -1;
        for (qsizetype i = 0; i < table.columns.size(); ++i)
            if (table.columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
                at = i;
        ASSERT_GE(at, 0) << name.toStdString();
        row[at] = value;
    }
}

JetTable* find(QList<JetTable>& tables, const QString& name)
{
    for (JetTable& table : tables)
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    return nullptr;
}

// Every table of the shop database at path with its rows, and rows added to each that show
// what a conversion must keep: accented texts, Currency and Single values, Nulls, both Yes/No
// values, AutoNumber keys with gaps, and the clipboard tables filled.
QList<JetTable> shopTables(const QString& path)
{
    Database shop = Database::open(path, OpenMode::Shared, true);
    QList<JetTable> tables;
    for (const QString& name : shop.tableNames())
        tables << vetusTableWithRows(shop, name);
    const auto extra = [&](const char* table, const QList<std::pair<QString, Value>>& values) {
        JetTable* target = find(tables, t(table));
        if (!target)
            return;
        QList<Value> row = target->rows.isEmpty() ? vetusRow(*target, {}) : target->rows.last();
        // A smaller shop's table has fewer columns: the values it has no column for are left out.
        QList<std::pair<QString, Value>> present;
        for (const auto& value : values)
            for (const JetColumn& c : target->columns)
                if (c.name.compare(value.first, Qt::CaseInsensitive) == 0)
                    present << value;
        set(*target, row, present);
        target->rows << row;
    };
    extra("articoli", { { t("ID"), Value(57) }, { t("codice"), t("À-57") },
                        { t("titolo"), t("Caffè d'orzo «perché è già così» — 5 €") },
                        { t("sottotitolo"), Value() }, { t("prezzo"), euro(123456) }, { t("prezzo3"), Value() },
                        { t("peso"), Value(double(0.1f)) }, { t("offerta"), Value(true) }, { t("novita"), Value(false) } });
    extra("articoli", { { t("ID"), Value(1200) }, { t("codice"), t("Z") }, { t("titolo"), t("Ultimo") },
                        { t("prezzo"), euro(-5) }, { t("peso"), Value(double(3.3f)) } });
    extra("categorie", { { t("ID"), t("cat090") }, { t("contatore"), Value(90) }, { t("pagina"), t("cat090") },
                         { t("titolo"), t("Novità dell'è") }, { t("sconto"), Value(double(2.5f)) },
                         { t("nascosto"), Value(true) } });
    extra("dettagliop", { { t("ID"), Value(333) }, { t("testo"), t("Verde più chiaro") }, { t("prezzo"), euro(25000) } });
    extra("paesi", { { t("ID"), Value(77) }, { t("strID"), t("77") }, { t("paese"), t("Côte d'Ivoire") } });
    extra("opzioni", { { t("ID"), Value(40) }, { t("nome"), t("Taglia") } });
    extra("cliparticoli", { { t("codice"), t("C1") }, { t("titolo"), t("Copiato") }, { t("prezzo"), euro(10000) },
                            { t("peso"), Value(double(1.25f)) }, { t("scq"), Value(true) } });
    extra("clipcategorie", { { t("titolo"), t("Reparto copiato") }, { t("incolla_articoli"), Value(true) } });
    // A gap in the departments' counters too.
    if (JetTable* categorie = find(tables, t("categorie")); categorie && categorie->rows.size() > 2)
        categorie->rows.removeAt(1);
    return tables;
}

// The record of sent files as an Access file: two sent files, no pending name.
QList<JetTable> sentFilesTables()
{
    JetTable file { t("file"), { { t("nome"), JetType::Text, 255 }, { t("data"), JetType::DateTime }, { t("peso"), JetType::Long } }, {} };
    file.rows << QList<Value> { t("ftp.esempio.it/www/index.php"), Value(QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30))), Value(1234) }
              << QList<Value> { t("ftp.esempio.it/www/perché.jpg"), Value(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59))), Value(98765) };
    const JetTable pendenti { t("pendenti"), { { t("nome"), JetType::Text, 255 } }, {} };
    return { file, pendenti };
}

// Every entry of a folder tree: a file with its bytes, a link with its target, anything else
// by its kind.
std::map<QString, QByteArray> folderBytes(const QString& folder)
{
    std::map<QString, QByteArray> out;
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        out[QDir(folder).relativeFilePath(path)] = info.isSymLink() ? "<link to " + info.symLinkTarget().toUtf8() + ">"
            : info.isDir()                                          ? QByteArray("<folder>")
            : info.isFile()                                         ? readBytes(path)
                                                                    : QByteArray("<other>");
    }
    return out;
}

// The temporary files of conversions in a folder.
QStringList provvisori(const QString& folder)
{
    QStringList out;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden))
        if (name.contains(t(".mxconv")))
            out << name;
    return out;
}

// The tables of a database file with their columns, as "table: column,column,...".
QStringList layout(const QString& path)
{
    QStringList out;
    for (const QString& table : Database::open(path, OpenMode::Shared, true).tableNames())
        out << table + QStringLiteral(": ") + columnsOf(path, table).join(QLatin1Char(','));
    return out;
}

// The rows of every table of the store at path, as "table: value|value|...", in stored order.
QStringList storeRows(const QString& path, const QList<JetTable>& tables)
{
    Database db = Database::open(path, OpenMode::Shared, true);
    QStringList out;
    for (const JetTable& table : tables)
        for (const QList<Value>& row : db.query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(sqlIdentifier(table.name)))) {
            QStringList cells;
            for (const Value& v : row)
                cells << describe(v);
            out << table.name + QStringLiteral(": ") + cells.join(QLatin1Char('|'));
        }
    return out;
}

QStringList tableRows(const QList<JetTable>& tables)
{
    QStringList out;
    for (const JetTable& table : tables)
        for (const QList<Value>& row : table.rows) {
            QStringList cells;
            for (const Value& v : row)
                cells << describe(v);
            out << table.name + QStringLiteral(": ") + cells.join(QLatin1Char('|'));
        }
    return out;
}

// The tables of a database file, without rows.
QList<JetTable> emptyTables(const QString& path)
{
    Database db = Database::open(path, OpenMode::Shared, true);
    QList<JetTable> tables;
    for (const QString& name : db.tableNames())
        tables << vetusTable(db, name);
    return tables;
}

// A shop folder whose databases are all Access files: catalog.mdb made from tables, mxftp.mdb
// (the record of sent files), and the empty tag and staging databases of the empty shop.
void writeAccessShop(const QString& folder, JetVersion version, const QList<JetTable>& tables, const QString& emptyShop)
{
    writeVetusShop(folder, version, tables);
    writeJetDatabase(folder + QStringLiteral("/mxftp.mdb"), version, sentFilesTables());
    for (const char* name : { "/source.new", "/new.mdb" })
        if (QFileInfo::exists(emptyShop + QLatin1String(name)))
            writeJetDatabase(folder + QLatin1String(name), version, emptyTables(emptyShop + QLatin1String(name)));
}

class AccessShop : public ::testing::Test {
protected:
    QString demo() const { return builtProgramDir() + QStringLiteral("/new/catalog.mdb"); }
    QString folder() const { return m_tmp.file(QStringLiteral("negozio")); }

    TempDir m_tmp;
};

// The kill test, a suite of its own: it tests what a kill leaves on disk, which the sanitizers'
// runs do not check (they leave it out; it takes longest of the conversion's tests there).
class AccessShopKills : public AccessShop {};

} // namespace

// The demo shop's contents as a Jet 4 and a Jet 3 file: every table equals its source row for
// row (keys kept, gaps included), the original stays as catalog.mdb.access, the record of sent
// files keeps its rows, and the load's upgrade then takes the shop as any other.
TEST_F(AccessShop, ConversionKeepsEveryTableRowForRow)
{
    for (const JetVersion version : { JetVersion::Jet4, JetVersion::Jet3 }) {
        SCOPED_TRACE(version == JetVersion::Jet4 ? "Jet 4" : "Jet 3");
        const QString shop = m_tmp.file(version == JetVersion::Jet4 ? t("jet4") : t("jet3"));
        const QList<JetTable> tables = shopTables(demo());
        writeAccessShop(shop, version, tables, builtProgramDir() + t("/new"));
        const QByteArray original = readBytes(shop + t("/catalog.mdb"));
        ASSERT_TRUE(isAccessFile(shop + t("/catalog.mdb")));
        EXPECT_EQ(versioneAccess(shop + t("/catalog.mdb")), kVersioneDatabase);

        const EsitoConversioneAccess esito = ConvertiNegozioAccess(shop, builtProgramDir());
        ASSERT_TRUE(esito.convertito) << esito.motivo.toStdString();
        EXPECT_TRUE(esito.messe.isEmpty());
        EXPECT_FALSE(isAccessFile(shop + t("/catalog.mdb")));
        EXPECT_EQ(readBytes(shop + t("/catalog.mdb.access")), original);
        EXPECT_EQ(storeRows(shop + t("/catalog.mdb"), tables), tableRows(tables));

        for (const char* name : { "/mxftp.mdb", "/source.new", "/new.mdb" }) {
            EXPECT_TRUE(isAccessFile(shop + QLatin1String(name) + t(".access"))) << name;
            EXPECT_EQ(layout(shop + QLatin1String(name)), layout(builtProgramDir() + t("/new") + QLatin1String(name))) << name;
        }
        Database sent = Database::open(shop + t("/mxftp.mdb"), OpenMode::Shared, true);
        EXPECT_EQ(sent.query(t("SELECT nome, data, peso FROM file ORDER BY rowid")).size(), 2);
        EXPECT_EQ(sent.scalar(t("SELECT peso FROM file WHERE nome = ?"), { t("FTP.esempio.it/www/perché.jpg") }).toInt(),
                  98765);
        sent.close();
        for (const QString& name : QDir(shop).entryList(QDir::Files))
            EXPECT_FALSE(name.endsWith(t(".mxconv"))) << name.toStdString();

        EXPECT_EQ(AggiornaDatabase(shop, builtProgramDir()), UpgradeResult::Upgraded);
        EXPECT_EQ(generaleValue(shop, t("versione")).toInt(), kVersioneDatabase);
    }
}

// A shop of an earlier format lacks settings columns: they take the empty shop's defaults, and
// the two the upgrade gives a first value get that value.
TEST_F(AccessShop, ColumnsTheSourceLacksTakeTheUpgradesValues)
{
    QList<JetTable> tables = shopTables(demo());
    Database empty = Database::open(demo(), OpenMode::Shared, true);
    JetTable* generale = find(tables, t("generale"));
    ASSERT_NE(generale, nullptr);
    const QStringList older { t("p3p"), t("subtitleincart"), t("regprices"), t("singleitem_search"),
                              t("singleitem_vet"), t("reglist"), t("showsigns") };
    for (qsizetype i = generale->columns.size() - 1; i >= 0; --i)
        if (older.contains(generale->columns[i].name, Qt::CaseInsensitive)) {
            generale->columns.removeAt(i);
            generale->rows[0].removeAt(i);
        }
    set(*generale, generale->rows[0], { { t("versione"), Value(1000) }, { t("titolo"), t("Bottega") } });
    writeAccessShop(folder(), JetVersion::Jet4, tables, builtProgramDir() + t("/new"));

    ASSERT_TRUE(ConvertiNegozioAccess(folder(), builtProgramDir()).convertito);
    Database db = Database::open(folder() + t("/catalog.mdb"), OpenMode::Shared, true);
    const QList<Value> row = db.query(t("SELECT versione, titolo, p3p, showsigns, subtitleincart, reglist FROM generale")).value(0);
    ASSERT_EQ(row.size(), 6);
    EXPECT_EQ(row[0].toInt(), 1000);
    EXPECT_EQ(row[1].toString(), t("Bottega"));
    EXPECT_EQ(row[2].toString(), QString::fromLatin1(kP3pPredefinito));
    EXPECT_TRUE(row[3].toBool());
    EXPECT_FALSE(row[4].toBool());
    EXPECT_FALSE(row[5].toBool());
}

// A damaged catalogue is refused with the reason, and nothing of the folder changes; so is a
// conversion whose original name is taken by another file, which is never overwritten, or by a
// link (one to the original itself would point at the conversion once it takes the name) or
// anything else that is not an ordinary file with the original's bytes.
TEST_F(AccessShop, RefusedConversionLeavesTheFolderAsItWas)
{
    struct Case {
        const char* name;
        std::function<void(const QString& folder)> damage;
        const char* reason;
    };
    const Case cases[] = {
        { "cut short",
          [](const QString& f) {
              const QByteArray b = readBytes(f + t("/catalog.mdb"));
              writeBytes(f + t("/catalog.mdb"), b.left(b.size() / 2 + 100));
          },
          "catalog.mdb" },
        { "a page of 0xFF",
          [](const QString& f) {
              QByteArray b = readBytes(f + t("/catalog.mdb"));
              b.replace(3 * 4096, 4096, QByteArray(4096, char(0xFF)));
              writeBytes(f + t("/catalog.mdb"), b);
          },
          "catalog.mdb" },
        { "another original kept",
          [](const QString& f) { writeBytes(f + t("/catalog.mdb.access"), "un altro negozio"); },
          "catalog.mdb.access" },
        { "the kept name a link to catalog.mdb",
          [](const QString& f) { ASSERT_TRUE(QFile::link(t("catalog.mdb"), f + t("/catalog.mdb.access"))); },
          "catalog.mdb.access" },
        { "the kept name a link to a copy of catalog.mdb",
          [](const QString& f) {
              ASSERT_TRUE(QFile::copy(f + t("/catalog.mdb"), f + t(".copia")));
              ASSERT_TRUE(QFile::link(f + t(".copia"), f + t("/catalog.mdb.access")));
          },
          "catalog.mdb.access" },
        { "the kept name of mxftp.mdb a link to it",
          [](const QString& f) { ASSERT_TRUE(QFile::link(t("mxftp.mdb"), f + t("/mxftp.mdb.access"))); },
          "mxftp.mdb.access" },
        { "the kept name a pipe",
          [](const QString& f) { ASSERT_EQ(::mkfifo(QFile::encodeName(f + t("/catalog.mdb.access")).constData(), 0600), 0); },
          "catalog.mdb.access" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString shop = m_tmp.file(QString::fromLatin1(c.name));
        writeAccessShop(shop, JetVersion::Jet4, shopTables(demo()), builtProgramDir() + t("/new"));
        c.damage(shop);
        const auto before = folderBytes(shop);
        const EsitoConversioneAccess esito = ConvertiNegozioAccess(shop, builtProgramDir());
        EXPECT_FALSE(esito.convertito);
        EXPECT_FALSE(esito.daCompletare);
        EXPECT_TRUE(esito.motivo.contains(QString::fromLatin1(c.reason))) << esito.motivo.toStdString();
        EXPECT_TRUE(folderBytes(shop) == before);
    }
}

// A table missing from the Access catalogue refuses the conversion, naming it: the empty shop's
// rows of that table (its demo products, countries, options, payment methods) would otherwise
// become the shop's and go online with the next publish. The folder is left as it was.
TEST_F(AccessShop, MissingTableRefusesTheConversionNamingIt)
{
    for (const char* missing : { "articoli", "paesi", "opzioni", "pagamento", "zona3", "lingue" }) {
        SCOPED_TRACE(missing);
        const QString shop = m_tmp.file(QString::fromLatin1(missing));
        QList<JetTable> tables = shopTables(demo());
        tables.removeIf([&](const JetTable& table) { return table.name == QLatin1String(missing); });
        writeAccessShop(shop, JetVersion::Jet4, tables, builtProgramDir() + t("/new"));
        const auto before = folderBytes(shop);
        const EsitoConversioneAccess esito = ConvertiNegozioAccess(shop, builtProgramDir());
        EXPECT_FALSE(esito.convertito);
        EXPECT_EQ(esito.motivo, t("il file catalog.mdb non contiene la tabella %1.").arg(QLatin1String(missing)));
        EXPECT_TRUE(folderBytes(shop) == before);
    }
}

// The table of pending names that the publishing makes itself in a record of sent files that
// lacks it may be missing: it is made empty, and the sent files are kept.
TEST_F(AccessShop, RecordOfSentFilesWithoutItsPendingNamesConverts)
{
    writeAccessShop(folder(), JetVersion::Jet4, shopTables(demo()), builtProgramDir() + t("/new"));
    writeJetDatabase(folder() + t("/mxftp.mdb"), JetVersion::Jet4, { sentFilesTables().first() });
    const EsitoConversioneAccess esito = ConvertiNegozioAccess(folder(), builtProgramDir());
    ASSERT_TRUE(esito.convertito) << esito.motivo.toStdString();
    EXPECT_TRUE(esito.messe.isEmpty());
    Database sent = Database::open(folder() + t("/mxftp.mdb"), OpenMode::Shared, true);
    EXPECT_EQ(sent.scalar(t("SELECT COUNT(*) FROM file")).toInt(), 2);
    EXPECT_EQ(sent.scalar(t("SELECT COUNT(*) FROM pendenti")).toInt(), 0);
}

// The question names every file the conversion converts and every original it keeps; each
// original it names is then kept under that name.
TEST_F(AccessShop, QuestionNamesEveryFileConvertedAndKept)
{
    const QString empty = builtProgramDir() + t("/new");
    const auto asStore = [&](const QString& shop, const char* name) {
        ASSERT_TRUE(QFile::remove(shop + QLatin1Char('/') + QLatin1String(name)));
        ASSERT_TRUE(QFile::copy(empty + QLatin1Char('/') + QLatin1String(name), shop + QLatin1Char('/') + QLatin1String(name)));
    };
    const struct {
        const char* name;
        std::function<void(const QString& shop)> prepare;
        const char* question;
    } cases[] = {
        { "catalog.mdb alone",
          [&](const QString& shop) {
              for (const char* name : { "mxftp.mdb", "source.new", "new.mdb" })
                  asStore(shop, name);
          },
          "Il negozio è nel formato di Access. Per aprirlo, Mercatix lo converte nel proprio formato; il file originale "
          "sarà conservato come catalog.mdb.access. Continuare?" },
        { "catalog.mdb and mxftp.mdb",
          [&](const QString& shop) {
              for (const char* name : { "source.new", "new.mdb" })
                  asStore(shop, name);
          },
          "Il negozio è nel formato di Access. Per aprirlo, Mercatix lo converte nel proprio formato (file catalog.mdb e "
          "mxftp.mdb); i file originali saranno conservati come catalog.mdb.access e mxftp.mdb.access. Continuare?" },
        { "every database, and the tag database a build left",
          [&](const QString& shop) {
              writeJetDatabase(shop + t("/source.mdb"), JetVersion::Jet4, emptyTables(empty + t("/source.new")));
          },
          "Il negozio è nel formato di Access. Per aprirlo, Mercatix lo converte nel proprio formato (file catalog.mdb, "
          "mxftp.mdb, source.new e new.mdb); i file originali saranno conservati come catalog.mdb.access, "
          "mxftp.mdb.access, source.new.access, new.mdb.access e source.mdb.access. Continuare?" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString shop = m_tmp.file(QString::fromLatin1(c.name));
        writeAccessShop(shop, JetVersion::Jet4, shopTables(demo()), empty);
        c.prepare(shop);
        const QString question = domandaConversioneAccess(shop);
        EXPECT_EQ(question, QString::fromUtf8(c.question));
        const EsitoConversioneAccess esito = ConvertiNegozioAccess(shop, builtProgramDir());
        ASSERT_TRUE(esito.convertito) << esito.motivo.toStdString();
        QStringList kept;
        for (const QString& name : QDir(shop).entryList(QDir::Files))
            if (name.endsWith(t(".access"))) {
                EXPECT_TRUE(isAccessFile(shop + QLatin1Char('/') + name)) << name.toStdString();
                EXPECT_TRUE(question.contains(name)) << name.toStdString();
                kept << name;
            }
        EXPECT_EQ(kept.size(), question.count(t(".access")));
    }
}

// A record of sent files that cannot be read does not stop the shop: it is set aside, an empty
// record takes its place (the next publish sends every file) and the upload's log says why.
TEST_F(AccessShop, UnreadableRecordOfSentFilesIsSetAside)
{
    writeAccessShop(folder(), JetVersion::Jet4, shopTables(demo()), builtProgramDir() + t("/new"));
    // The definition of its first table is a page of 0xFF.
    QByteArray original = readBytes(folder() + t("/mxftp.mdb"));
    original.replace(3 * 4096, 4096, QByteArray(4096, char(0xFF)));
    writeBytes(folder() + t("/mxftp.mdb"), original);

    const EsitoConversioneAccess esito = ConvertiNegozioAccess(folder(), builtProgramDir());
    ASSERT_TRUE(esito.convertito) << esito.motivo.toStdString();
    EXPECT_EQ(esito.messe, QStringList { t("mxftp.mdb") });
    EXPECT_EQ(readBytes(folder() + t("/mxftp.mdb.access")), original);
    Database sent = Database::open(folder() + t("/mxftp.mdb"), OpenMode::Shared, true);
    EXPECT_EQ(sent.scalar(t("SELECT COUNT(*) FROM file")).toInt(), 0);
    sent.close();
    const QString log = fromCp1252(readBytes(folder() + t("/mxftp1.log")));
    EXPECT_TRUE(log.contains(t("il prossimo aggiornamento del sito invierà tutti i file"))) << log.toStdString();
    EXPECT_TRUE(log.endsWith(t("\r\n")));
}

// The upload's log of a folder copied from elsewhere may be a link: the note goes nowhere rather
// than through it, and the file it points at stays as it was.
TEST_F(AccessShop, TheNoteOfASetAsideRecordIsNeverWrittenThroughALink)
{
    writeAccessShop(folder(), JetVersion::Jet4, shopTables(demo()), builtProgramDir() + t("/new"));
    QByteArray damaged = readBytes(folder() + t("/mxftp.mdb"));
    damaged.replace(3 * 4096, 4096, QByteArray(4096, char(0xFF)));
    writeBytes(folder() + t("/mxftp.mdb"), damaged);
    TempDir outside;
    writeBytes(outside.file(t("profilo")), "da non toccare");
    ASSERT_TRUE(makeSymlink(outside.file(t("profilo")), folder() + t("/mxftp1.log")));

    const EsitoConversioneAccess esito = ConvertiNegozioAccess(folder(), builtProgramDir());
    ASSERT_TRUE(esito.convertito) << esito.motivo.toStdString();
    EXPECT_EQ(esito.messe, QStringList { t("mxftp.mdb") });
    EXPECT_EQ(readBytes(outside.file(t("profilo"))), "da non toccare");
}

// The opening asks once; No leaves the folder byte for byte as it was and opens nothing, Yes
// converts it and the reload loads it as any shop.
TEST_F(StoreTest, OpeningAnAccessShopAsksOnceAndConvertsOnlyOnYes)
{
    const QString folder = tmp.path() + t("/access");
    QList<JetTable> tables = shopTables(program + t("/new/catalog.mdb"));
    writeAccessShop(folder, JetVersion::Jet4, tables, program + t("/new"));
    const auto before = folderBytes(folder);

    user.answer(MsgResult::No, kDomanda);
    EXPECT_FALSE(store->ApriNegozio(folder));
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
    EXPECT_EQ(user.messageTexts(), QStringList { kDomanda });
    EXPECT_TRUE(folderBytes(folder) == before);
    EXPECT_FALSE(QFileInfo::exists(program + t("/serverpath.net")));
    EXPECT_TRUE(window.results.isEmpty());

    user.answer(MsgResult::Yes, kDomanda);
    EXPECT_TRUE(store->ApriNegozio(folder));
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
    EXPECT_EQ(user.messageTexts().count(kDomanda), 2); // once for each opening, never by the reload
    EXPECT_EQ(window.results.value(0), 1);
    EXPECT_EQ(state.CartellaNegozio, folder);
    EXPECT_EQ(state.TotaleArticoli, find(tables, t("articoli"))->rows.size());
    EXPECT_EQ(readBytes(folder + t("/catalog.mdb.access")), before.at(t("catalog.mdb")));
}

// The load meets an Access catalogue (a folder named by serverpath.net, or a file copied over a
// shop's): No opens nothing and leaves the folder; Yes converts and loads; a Vetus shop is
// refused as the load refuses an older format, without the question.
TEST_F(StoreTest, LoadingAnAccessShopAsksBeforeConverting)
{
    const QString folder = tmp.path() + t("/access");
    QList<JetTable> tables = shopTables(program + t("/new/catalog.mdb"));
    writeAccessShop(folder, JetVersion::Jet3, tables, program + t("/new"));
    const auto before = folderBytes(folder);
    state.CartellaNegozio = folder;
    state.CartelleVerificate = true; // no work-folder question: this is about the conversion

    user.answer(MsgResult::No, kDomanda).answer(MsgResult::No, t("Si desidera aprire un altro negozio?"));
    EXPECT_EQ(store->CaricaNegozio(), 0);
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
    EXPECT_TRUE(folderBytes(folder) == before);

    user.answer(MsgResult::Yes, kDomanda);
    EXPECT_EQ(store->CaricaNegozio(), 1);
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
    EXPECT_EQ(state.TotaleArticoli, find(tables, t("articoli"))->rows.size());
    EXPECT_EQ(generaleValue(folder, t("versione")).toInt(), kVersioneDatabase);
    store->ScaricaFinestra();

    const QString vetus = tmp.path() + t("/vetus");
    set(*find(tables, t("generale")), find(tables, t("generale"))->rows[0], { { t("versione"), Value(250) } });
    writeAccessShop(vetus, JetVersion::Jet4, tables, program + t("/new"));
    const auto vetusBefore = folderBytes(vetus);
    state.CartellaNegozio = vetus;
    user.answer(MsgResult::No, t("Negozio non compatibile con la versione Ultrion"));
    EXPECT_EQ(store->CaricaNegozio(), 0);
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
    EXPECT_TRUE(folderBytes(vetus) == vetusBefore);

    // The opening sends it to the import of the Vetus editions.
    EXPECT_FALSE(store->ApriNegozio(vetus));
    EXPECT_TRUE(user.lastMessage().text.startsWith(t("Il negozio è stato realizzato con una versione Vetus")));
    EXPECT_TRUE(folderBytes(vetus) == vetusBefore);
    EXPECT_EQ(user.messageTexts().count(kDomanda), 2); // the two answers above, never for the Vetus shop
}

// The load checks the range of versions the opening accepts before it asks anything: an Access
// shop of another version is refused as the load refuses any, and never converted.
TEST_F(StoreTest, LoadRefusesAnAccessShopOfAnotherVersionBeforeAsking)
{
    for (const int versione : { 1100, 1150 }) {
        SCOPED_TRACE(versione);
        const QString folder = tmp.path() + QStringLiteral("/versione%1").arg(versione);
        QList<JetTable> tables = shopTables(program + t("/new/catalog.mdb"));
        set(*find(tables, t("generale")), find(tables, t("generale"))->rows[0], { { t("versione"), Value(versione) } });
        writeAccessShop(folder, JetVersion::Jet4, tables, program + t("/new"));
        const auto before = folderBytes(folder);
        state.CartellaNegozio = folder;
        user.clear();
        user.answer(MsgResult::No, t("Negozio non compatibile con la versione Ultrion\nSi desidera aprire un altro negozio?"));
        EXPECT_EQ(store->CaricaNegozio(), 0);
        EXPECT_TRUE(user.ok()) << user.report().toStdString();
        EXPECT_TRUE(folderBytes(folder) == before);
        EXPECT_TRUE(isAccessFile(folder + t("/catalog.mdb")));
    }
}

// A conversion stopped before catalog.mdb took its own left temporary files (and the second
// name of the original it makes just before): the next opening removes them before it asks,
// whether the answer is then No or the opening goes on, and by the load as by the opening.
TEST_F(StoreTest, LeftoversOfAStoppedConversionGoAtTheNextOpening)
{
    const QString folder = tmp.path() + t("/access");
    writeAccessShop(folder, JetVersion::Jet4, shopTables(program + t("/new/catalog.mdb")), program + t("/new"));
    const auto pristine = folderBytes(folder);
    const auto leave = [&] {
        for (const char* name : { "/catalog.mdb.mxconv", "/mxftp.mdb.mxconv", "/source.new.mxconv-journal",
                                  "/catalog.mdb.mxconv.mxnew" })
            writeBytes(folder + QLatin1String(name), "a metà");
        ASSERT_TRUE(fs::link(folder + t("/catalog.mdb"), folder + t("/catalog.mdb.access")));
    };
    state.CartelleVerificate = true;

    leave();
    user.answer(MsgResult::No, kDomanda);
    EXPECT_FALSE(store->ApriNegozio(folder));
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
    EXPECT_TRUE(folderBytes(folder) == pristine);

    leave();
    state.CartellaNegozio = folder;
    user.answer(MsgResult::No, kDomanda).answer(MsgResult::No, t("Si desidera aprire un altro negozio?"));
    EXPECT_EQ(store->CaricaNegozio(), 0);
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
    EXPECT_TRUE(folderBytes(folder) == pristine);

    leave();
    user.answer(MsgResult::Yes, kDomanda);
    EXPECT_TRUE(store->ApriNegozio(folder));
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
    EXPECT_EQ(window.results.value(0), 1);
    EXPECT_EQ(provvisori(folder), QStringList());
    EXPECT_EQ(readBytes(folder + t("/catalog.mdb.access")), pristine.at(t("catalog.mdb")));
}

// Where no Access file can be read on this system (here libmdb as if it lacked its reference to
// perror, through which its messages are caught), the opening and the load say so and why, as
// they show a database that cannot be opened, and the folder stays as it was.
TEST_F(StoreTest, AnAccessShopWhereAccessFilesCannotBeReadIsRefusedWithTheReason)
{
    const QString folder = tmp.path() + t("/access");
    writeAccessShop(folder, JetVersion::Jet4, shopTables(program + t("/new/catalog.mdb")), program + t("/new"));
    const auto before = folderBytes(folder);
    struct Restore {
        ~Restore() { (void)foreigndb::reinstallLibmdbCapture(); }
    } restore;
    const QString why = foreigndb::reinstallLibmdbCapture(
        [](const QByteArray& name) { return name == "perror" ? QByteArray() : name; });
    ASSERT_TRUE(why.startsWith(t("Su questo sistema non è possibile leggere i file di Access: "))) << why.toStdString();
    state.CartelleVerificate = true;

    EXPECT_FALSE(store->ApriNegozio(folder));
    EXPECT_EQ(user.messageTexts(), QStringList { t("Impossibile aprire il database:\nOther ") + why });
    user.clear();
    state.CartellaNegozio = folder;
    user.answer(MsgResult::No, why + t("\nSi desidera aprire un altro negozio?"));
    EXPECT_EQ(store->CaricaNegozio(), 0);
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
    EXPECT_TRUE(folderBytes(folder) == before);
}

// A rename that fails late: until catalog.mdb takes its conversion the folder stays as it was;
// once it has, the shop is converted and a companion that could not take its own yet takes it
// at the next opening, which does not ask again.
TEST_F(StoreTest, LateFailureLeavesTheFolderAsItWasOrIsFinishedAtTheNextOpening)
{
    const QString folder = tmp.path() + t("/access");
    writeAccessShop(folder, JetVersion::Jet4, shopTables(program + t("/new/catalog.mdb")), program + t("/new"));
    const auto before = folderBytes(folder);
    const auto failingRename = [&](const char* name) {
        return std::make_unique<fs::FaultInjection>([name, folder](fs::Op op, const QString& path) {
            return op == fs::Op::Rename && path == folder + QLatin1String(name);
        });
    };
    state.CartelleVerificate = true;

    {
        const auto fault = failingRename("/catalog.mdb");
        user.answer(MsgResult::Yes, kDomanda);
        EXPECT_FALSE(store->ApriNegozio(folder));
    }
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
    EXPECT_EQ(user.lastMessage().text, t("Non è stato possibile convertire il negozio: impossibile sostituire il file "
                                         "catalog.mdb.\nIl file catalog.mdb non è stato modificato."));
    EXPECT_TRUE(folderBytes(folder) == before);

    {
        const auto fault = failingRename("/mxftp.mdb");
        user.answer(MsgResult::Yes, kDomanda);
        EXPECT_FALSE(store->ApriNegozio(folder));
    }
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
    EXPECT_EQ(user.lastMessage().text,
              t("Non è stato possibile completare la conversione del negozio dal formato di Access: impossibile sostituire "
                "il file mxftp.mdb.\nLa conversione sarà completata alla prossima apertura del negozio."));
    EXPECT_FALSE(isAccessFile(folder + t("/catalog.mdb")));
    EXPECT_TRUE(isAccessFile(folder + t("/mxftp.mdb")));
    EXPECT_FALSE(QFileInfo::exists(program + t("/serverpath.net")));

    user.clear();
    EXPECT_TRUE(store->ApriNegozio(folder));
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
    EXPECT_EQ(user.messageTexts(), QStringList());
    EXPECT_EQ(window.results.value(0), 1);
    for (const char* name : { "/catalog.mdb", "/mxftp.mdb", "/source.new" }) {
        EXPECT_FALSE(isAccessFile(folder + QLatin1String(name))) << name;
        EXPECT_EQ(readBytes(folder + QLatin1String(name) + t(".access")), before.at(QLatin1String(name).mid(1))) << name;
    }
    EXPECT_EQ(provvisori(folder), QStringList());
}

// The child side of the kill test and of the second opening: converts MX_ACCESS_CHILD's folder
// and kills itself with SIGKILL at the file operation numbered MX_ACCESS_CHILD_KILL (from 1);
// or, with MX_ACCESS_CHILD_HOLD (a folder), stops just before the rename of a conversion over
// the database MX_ACCESS_CHILD_HOLD_AT, says so with the file "fermo" there and goes on once
// the file "via" is there.
TEST(AccessShopChild, Convert)
{
    const QString folder = qEnvironmentVariable("MX_ACCESS_CHILD");
    if (folder.isEmpty())
        GTEST_SKIP() << "only run as a child process";
    const int killAt = qEnvironmentVariableIntValue("MX_ACCESS_CHILD_KILL");
    const QString hold = qEnvironmentVariable("MX_ACCESS_CHILD_HOLD");
    const QString heldAt = folder + QLatin1Char('/') + qEnvironmentVariable("MX_ACCESS_CHILD_HOLD_AT");
    const pid_t parent = ::getppid();
    int count = 0;
    fs::FaultInjection killer([&](fs::Op op, const QString& path) {
        if (++count == killAt)
            ::kill(::getpid(), SIGKILL);
        if (!hold.isEmpty() && op == fs::Op::Rename && path == heldAt) {
            (void)QFile(hold + t("/fermo")).open(QIODevice::WriteOnly);
            // Also a test that ended without saying so lets it go.
            while (!QFileInfo::exists(hold + t("/via")) && ::getppid() == parent)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    });
    const EsitoConversioneAccess esito = ConvertiNegozioAccess(folder, qEnvironmentVariable("MX_ACCESS_CHILD_PROGRAM"));
    EXPECT_TRUE(esito.convertito) << esito.motivo.toStdString();
}

// A second copy of the program opens the folder while the first converts it: at the moment
// between the second name of the original and the rename of the conversion over catalog.mdb
// (a clean-up of the folder then would take the original's last name away), and once
// catalog.mdb is the conversion, while a companion takes its own (the lock is then on the new
// file of that name). The opening and the load are told that the shop is in use, a clean-up or
// a conversion of its own is refused as in use, and nothing the running conversion made is
// touched; that one then ends as it would alone.
TEST_F(StoreTest, ASecondOpeningDuringAConversionFindsTheShopInUse)
{
    const QList<JetTable> tables = shopTables(program + t("/new/catalog.mdb"));
    const QString inUso = t("Il database è utilizzato da un altro utente.");
    for (const char* heldAt : { "catalog.mdb", "mxftp.mdb" }) {
        SCOPED_TRACE(heldAt);
        const QString folder = tmp.file(t("access_") + QLatin1String(heldAt));
        writeAccessShop(folder, JetVersion::Jet4, tables, program + t("/new"));
        const auto pristine = folderBytes(folder);
        const QString hold = tmp.file(t("fermo_") + QLatin1String(heldAt));
        ASSERT_TRUE(QDir().mkpath(hold));
        // The other copy, let go on and waited for however the test ends.
        struct Child {
            explicit Child(QString folder)
                : hold(std::move(folder))
            {
            }
            QString hold;
            ChildRun run;
            std::atomic<bool> ended { false };
            std::thread thread;
            void resume()
            {
                if (!thread.joinable())
                    return;
                writeBytes(hold + t("/via"), "");
                thread.join();
            }
            ~Child() { resume(); }
        } child(hold);
        child.thread = std::thread([&] {
            child.run = runChild(QCoreApplication::applicationFilePath(), { t("--gtest_filter=AccessShopChild.Convert") },
                                 ChildOptions { {},
                                                { { t("MX_ACCESS_CHILD"), folder },
                                                  { t("MX_ACCESS_CHILD_PROGRAM"), program },
                                                  { t("MX_ACCESS_CHILD_HOLD"), hold },
                                                  { t("MX_ACCESS_CHILD_HOLD_AT"), QLatin1String(heldAt) } },
                                                true });
            child.ended = true;
        });
        while (!child.ended && !QFileInfo::exists(hold + t("/fermo")))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_FALSE(child.ended) << "the conversion did not reach the rename: " << child.run.out.toStdString();
        const auto during = folderBytes(folder);
        const QString held = QLatin1String(heldAt);
        EXPECT_EQ(during.at(held + t(".access")), pristine.at(held));
        EXPECT_EQ(during.count(held + t(".mxconv")), 1u);
        EXPECT_EQ(isAccessFile(folder + t("/catalog.mdb")), held == t("catalog.mdb"));

        user.clear();
        state.CartelleVerificate = true;
        EXPECT_FALSE(store->ApriNegozio(folder));
        EXPECT_EQ(user.messageTexts(), QStringList { inUso });
        user.clear();
        state.CartellaNegozio = folder;
        user.answer(MsgResult::No, inUso + t("\nSi desidera aprire un altro negozio?"));
        EXPECT_EQ(store->CaricaNegozio(), 0);
        EXPECT_TRUE(user.ok()) << user.report().toStdString();
        const auto kind = [](const std::function<void()>& f) {
            try {
                f();
            } catch (const DbError& e) {
                return DbError::kindName(e.kind());
            }
            return t("none");
        };
        EXPECT_EQ(kind([&] { (void)CompletaConversioneAccess(folder); }), t("InUse"));
        EXPECT_EQ(kind([&] { (void)ConvertiNegozioAccess(folder, program); }), t("InUse"));
        EXPECT_TRUE(folderBytes(folder) == during);

        child.resume();
        EXPECT_TRUE(child.run.ok()) << child.run.out.toStdString();
        EXPECT_EQ(storeRows(folder + t("/catalog.mdb"), tables), tableRows(tables));
        for (const char* name : { "catalog.mdb", "mxftp.mdb", "source.new" }) {
            const QString path = folder + QLatin1Char('/') + QLatin1String(name);
            EXPECT_FALSE(isAccessFile(path)) << name;
            EXPECT_EQ(readBytes(path + t(".access")), pristine.at(QLatin1String(name))) << name;
        }
        EXPECT_EQ(provvisori(folder), QStringList());
    }
}

// A process killed at any step of the conversion leaves the untouched original or the finished
// conversion under catalog.mdb. What the next opening does first then leaves the folder exactly
// as it was (and a new conversion gives the store), or converted whole: the companions that had
// not yet taken their conversions take them.
TEST_F(AccessShopKills, KilledConversionLeavesTheFolderAsItWasOrConvertedWhole)
{
    const QList<JetTable> tables = shopTables(demo());
    const QString pristine = m_tmp.file(t("pristine"));
    writeAccessShop(pristine, JetVersion::Jet4, tables, builtProgramDir() + t("/new"));
    const auto pristineBytes = folderBytes(pristine);
    const QStringList expected = tableRows(tables);
    int originals = 0, finished = 0;
    for (int killAt = 1;; ++killAt) {
        ASSERT_LT(killAt, 500) << "the conversion never ended";
        const QString shop = m_tmp.file(QStringLiteral("kill%1").arg(killAt));
        copyTree(pristine, shop);
        const ChildRun run = runChild(QCoreApplication::applicationFilePath(),
                                      { t("--gtest_filter=AccessShopChild.Convert") },
                                      ChildOptions { {},
                                                     { { t("MX_ACCESS_CHILD"), shop },
                                                       { t("MX_ACCESS_CHILD_KILL"), QString::number(killAt) },
                                                       { t("MX_ACCESS_CHILD_PROGRAM"), builtProgramDir() } },
                                                     true });
        ASSERT_TRUE(run.started);
        if (run.ok()) {
            EXPECT_EQ(storeRows(shop + t("/catalog.mdb"), tables), expected);
            break;
        }
        ASSERT_EQ(run.exitCode, -1) << run.out.toStdString();
        SCOPED_TRACE(QStringLiteral("killed at file operation %1").arg(killAt).toStdString());
        const bool original = isAccessFile(shop + t("/catalog.mdb"));
        EXPECT_EQ(CompletaConversioneAccess(shop), QString());
        if (original) {
            ++originals;
            EXPECT_TRUE(folderBytes(shop) == pristineBytes);
            const EsitoConversioneAccess esito = ConvertiNegozioAccess(shop, builtProgramDir());
            ASSERT_TRUE(esito.convertito) << esito.motivo.toStdString();
        } else {
            ++finished;
        }
        EXPECT_EQ(storeRows(shop + t("/catalog.mdb"), tables), expected);
        for (const char* name : { "/catalog.mdb", "/mxftp.mdb", "/source.new", "/new.mdb" }) {
            EXPECT_FALSE(isAccessFile(shop + QLatin1String(name))) << name;
            EXPECT_EQ(readBytes(shop + QLatin1String(name) + t(".access")), pristineBytes.at(QLatin1String(name).mid(1)))
                << name;
        }
        EXPECT_EQ(provvisori(shop), QStringList());
        QDir(shop).removeRecursively();
    }
    EXPECT_GT(originals, 0);
    EXPECT_GT(finished, 0);
}
