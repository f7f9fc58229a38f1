// The import of a Vetus shop into the open shop, headless: Vetus shops written as Jet 4 and
// Jet 3 files by the tests' writer, imported into a copy of the demo shop; the version check;
// and failures, each of which must leave the shop's tables and work folder exactly as before.
#include "import/vetus_fixture.h"
#include "import/vetusimport.h"
#include "mainwindow/mainwindow_fixture.h"
#include "platform/files.h"
#include "shop/shopstate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace mx;
using namespace mx::test;

namespace {

const QString kErrore = QStringLiteral("Impossibile importare a causa del seguente errore: \r\n");
const QString kVersione = QStringLiteral("Impossibile importare: la versione del database di origine non è supportata\r\n");

class VetusImportTest : public VetusSourceTest {
protected:
    VetusImportTest()
    {
        makeDemoShop(shop);
        // The open shop's own Internet settings and work files.
        execShop(shop, t("UPDATE generale SET URL = 'http://mio.example', cartella = 'mio', hostname = 'ftp.mio.example', "
                         "username = 'io', password = 'mia', folderFTP = '/sito', merchantid = 'MIO-7', estensione = '.php', "
                         "serverNT = 0, perl = '', CGIsearch = '', cartellaCGI = 'bo'"));
        writeFiles(shop + t("/work"), { { t("vecchia.jpg"), "vecchia" }, { t("a.jpg"), "a del negozio" },
                                        { t(".tenuto"), "nascosto" }, { t("miei/foto.jpg"), "foto" } });
        state.CartellaNegozio = shop;
        state.DatabaseNegozio =
            std::make_shared<Database>(Database::open(shop + state.NomeFileCatalogo, OpenMode::Exclusive));
    }

    Database& db() { return *state.DatabaseNegozio; }
    int importa() { return ImportaNegozioPrecedente(state, catalog()); }
    void write(JetVersion version, const QList<JetTable>& tables)
    {
        writeVetusShop(vetus, version, tables);
        writeVetusWork(vetus);
    }
    // Everything the import may change: the tables and the shop folder (database aside).
    QString before() { return snapshot(db()) + describeFolder(); }
    QString describeFolder()
    {
        QString out;
        const QMap<QString, QByteArray> files = folderContents(shop);
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            if (!it.key().startsWith(t("catalog.mdb")))
                out += it.key() + QLatin1Char('=') + QString::fromLatin1(it.value().toHex().left(64)) + QLatin1Char('\n');
        return out;
    }
    QList<QList<Value>> rows(const QString& sql) { return db().query(sql); }
    // The shop's work folder after importing the source's: the source's top-level files, and
    // what emptying the folder of its files leaves (a sub-folder, a hidden file).
    static QMap<QString, QByteArray> importedWork()
    {
        return { { t("a.jpg"), "immagine a" }, { t("b.gif"), "immagine b" }, { t(".tenuto"), "nascosto" },
                 { t("miei"), "<dir>" },       { t("miei/foto.jpg"), "foto" } };
    }
};

TEST_F(VetusImportTest, Jet4ShopReplacesTablesConvertsOptionsAndKeepsTheShopsOwnSettings)
{
    const QList<JetTable> tables = fullVetusShop(db());
    write(JetVersion::Jet4, tables);
    const QByteArray sourceBytes = readBytes(catalog());
    const QList<Value> kept = rows(t("SELECT URL, cartella, cartellaCGI, CGIsearch, CGIordine, hostname, username, "
                                     "password, folderFTP, folderCGI, serverNT, perl, searchusesCGI, versione, "
                                     "merchantid, estensione FROM generale"))
                                  .value(0);

    ASSERT_EQ(importa(), kImportato) << user.report().toStdString();
    EXPECT_TRUE(user.messages().isEmpty()) << user.messageTexts().join(t("\n")).toStdString();
    EXPECT_EQ(readBytes(catalog()), sourceBytes); // the source is only read

    // The tables equal the source, keys kept; the product whose ordinamento is no number is
    // skipped, the others are there. Yes/No true arrives as true.
    const auto source = ForeignDatabase::open(catalog());
    for (const QString& table : vetusTables()) {
        if (table == t("articoli"))
            expectImported(*source, db(), table, { 2 });
        else if (table == t("opzioni"))
            expectImported(*source, db(), table, {}, { t("opzione"), t("prezzo"), t("peso") });
        else
            expectImported(*source, db(), table);
    }
    EXPECT_EQ(rows(t("SELECT offerta, novita, popup FROM articoli WHERE ID = 10")),
              (QList<QList<Value>> { { Value(true), Value(true), Value(false) } }));

    // The options: a used slot becomes a dettagliop record (the preselected one "."), the
    // slot is emptied; an unused slot stays as it was.
    EXPECT_EQ(rows(t("SELECT ID, OpID, testo, testo_l2, testo_l3, testo_l4, prezzo, peso, selezionato, codice "
                     "FROM dettagliop ORDER BY ID")),
              (QList<QList<Value>> {
                  { Value(1), Value(5), Value(t("Rosso")), Value(t("Red")), Value(), Value(), Value(Currency::fromRaw(15000)),
                    Value(0.5), Value(t(" ")), Value() },
                  { Value(2), Value(5), Value(t("Blu")), Value(t("Blue")), Value(), Value(), Value(Currency::fromRaw(-20000)),
                    Value(0.25), Value(t(".")), Value() },
                  { Value(3), Value(5), Value(), Value(), Value(), Value(t("Azul")), Value(), Value(), Value(t(" ")), Value() },
                  { Value(4), Value(6), Value(t("Piccola")), Value(), Value(), Value(), Value(), Value(), Value(t(".")), Value() },
                  { Value(5), Value(6), Value(t("Grande")), Value(), Value(), Value(), Value(Currency::fromRaw(50000)), Value(),
                    Value(t(" ")), Value() } }));
    for (int n : { 1, 3, 4 })
        EXPECT_EQ(rows(t("SELECT opzione%1, opzione%1_l2, opzione%1_l3, opzione%1_l4, prezzo%1, peso%1 FROM opzioni "
                         "WHERE ID = 5").arg(n)),
                  (QList<QList<Value>> { { Value(QString()), Value(QString()), Value(QString()), Value(QString()),
                                           Value(Currency()), Value(0.0) } }))
            << "slot " << n;
    EXPECT_EQ(rows(t("SELECT opzione2, prezzo2 FROM opzioni WHERE ID = 5")),
              (QList<QList<Value>> { { Value(QString()), Value(Currency::fromRaw(90000)) } }));
    EXPECT_EQ(rows(t("SELECT opzione15, prezzo15 FROM opzioni WHERE ID = 6")),
              (QList<QList<Value>> { { Value(QString()), Value(Currency()) } }));

    // Zones 5 to 8 hold zeros, whatever they held.
    for (int n = 5; n <= 8; ++n)
        for (const QList<Value>& row : rows(t("SELECT * FROM zona%1").arg(n)))
            for (const Value& v : row)
                EXPECT_EQ(v.toDouble(), 0.0) << "zona" << n << ": " << describe(v).toStdString();

    // The settings: the shop keeps its Internet and server settings, version, merchant id and
    // page extension; no template; the discount of the source's sconto, no amount thresholds.
    EXPECT_EQ(rows(t("SELECT URL, cartella, cartellaCGI, CGIsearch, CGIordine, hostname, username, password, folderFTP, "
                     "folderCGI, serverNT, perl, searchusesCGI, versione, merchantid, estensione FROM generale"))
                  .value(0),
              kept);
    EXPECT_EQ(rows(t("SELECT template, titolo, email, ivacompresa, notazione, sconto, scimp FROM generale")).value(0),
              (QList<Value> { Value(QString()), Value(t("Ceramiche Vetus")), Value(t("vetus@example.it")), Value(true),
                              Value(2), Value(5.5), Value(5.5) }));
    QStringList thresholds { t("importo") };
    for (int n = 1; n <= 9; ++n)
        thresholds << t("scimp%1").arg(n) << t("importo%1").arg(n);
    for (const Value& v : rows(t("SELECT %1 FROM generale").arg(thresholds.join(QLatin1Char(',')))).value(0))
        EXPECT_EQ(v.toDouble(), 0.0) << describe(v).toStdString();

    // The work folder: the source's top-level ordinary files; what emptying it of its files
    // leaves stays (a sub-folder, a hidden file); no work folder of the import is left behind.
    EXPECT_EQ(folderContents(shop + t("/work")), importedWork());
    for (const QString& name : QDir(shop).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        EXPECT_FALSE(name.startsWith(t(".work"))) << name.toStdString();
}

TEST_F(VetusImportTest, NarrowJet3ShopIsImported)
{
    write(JetVersion::Jet3, narrowVetusShop(db()));
    ASSERT_EQ(importa(), kImportato) << user.messageTexts().join(t("\n")).toStdString();
    const auto source = ForeignDatabase::open(catalog());
    ASSERT_EQ(source->kind(), ForeignDatabase::Kind::Jet3);
    for (const QString& table : vetusTables())
        expectImported(*source, db(), table, {},
                       table == t("opzioni") ? QStringList { t("opzione"), t("prezzo") } : QStringList());
    // Columns the source lacks are empty in the imported rows.
    EXPECT_EQ(rows(t("SELECT titolo, titolo_l2, prezzo1 FROM articoli WHERE ID = 1")),
              (QList<QList<Value>> { { Value(t("Tazza già lavata")), Value(), Value() } }));
    EXPECT_EQ(rows(t("SELECT OpID, testo, prezzo, selezionato FROM dettagliop ORDER BY ID")),
              (QList<QList<Value>> { { Value(2), Value(t("Bianco")), Value(), Value(t(" ")) },
                                     { Value(2), Value(t("Nero")), Value(Currency::fromRaw(5000)), Value(t(".")) } }));
    EXPECT_EQ(rows(t("SELECT titolo, scimp FROM generale")).value(0), (QList<Value> { Value(t("Tazze")), Value(4.0) }));
}

// Which sources the version check lets through, and what nothing changing means: the tables
// and the shop folder exactly as before.
TEST_F(VetusImportTest, VersionsAndUnopenableSources)
{
    struct Case {
        const char* name;
        std::function<void()> write; // writes the source
        int result;
        QString message;             // the expected message ("" none); ending "*": its beginning
        QString source = {};         // the source's database, when not the one written
    };
    const auto withVersion = [&](int versione) {
        return [&, versione] { write(JetVersion::Jet4, fullVetusShop(db(), versione)); };
    };
    const Case cases[] = {
        { "a Vetus shop of version 250", withVersion(250), kImportato, QString() },
        { "version 199", withVersion(199), kNonImportato, kVersione },
        { "version 300", withVersion(300), kNonImportato, kVersione },
        { "the Windows edition of this program (1002)", withVersion(1002), kNonImportato, kVersione },
        { "a shop of this program",
          [&] {
              QDir().mkpath(vetus);
              ASSERT_TRUE(copyFile(builtProgramDir() + t("/catalog.mdb"), catalog()));
          },
          kNonImportato, kVersione },
        { "an Access file without settings",
          [&] { writeVetusShop(vetus, JetVersion::Jet4, { vetusTable(db(), t("lingue")) }); },
          kNonImportato, kVersione + t("*") },
        { "a text file named catalog.mdb",
          [&] { writeBytes(catalog(), "Questo non è un database\r\n"); },
          kNonImportato, kErrore + t("*") },
        { "the open shop itself", {}, kNonImportato, kVersione, shop + t("/catalog.mdb") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(vetus).removeRecursively();
        if (c.write)
            c.write();
        const QString was = before();
        user.clear();
        EXPECT_EQ(ImportaNegozioPrecedente(state, c.source.isEmpty() ? catalog() : c.source), c.result);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(user.messages().isEmpty()) << user.messageTexts().join(t("\n")).toStdString();
            EXPECT_NE(before(), was);
            continue;
        }
        ASSERT_EQ(user.messages().size(), 1);
        const Message m = user.lastMessage();
        EXPECT_EQ(m.icon, MsgIcon::Exclamation);
        if (c.message.endsWith(QLatin1Char('*'))) {
            EXPECT_TRUE(m.text.startsWith(c.message.chopped(1))) << m.text.toStdString();
            EXPECT_GT(m.text.size(), c.message.size()) << "the reason is given";
        } else {
            EXPECT_EQ(m.text, c.message);
        }
        EXPECT_EQ(before(), was);
        EXPECT_TRUE(db().isOpen());
    }
}

// Failures inside the import: each rolls everything back, removes its copy of the work files
// and tells the reason; the shop is exactly as before.
TEST_F(VetusImportTest, FailuresLeaveEverythingAsItWas)
{
    struct Case {
        const char* name;
        std::function<void(QList<JetTable>&)> change; // of the source's tables
        std::function<bool(fs::Op, const QString&)> fault;
        QString reason; // the message after kErrore; ending "*": its beginning
    };
    const Case cases[] = {
        { "a source column the shop's table lacks (the last table)",
          [](QList<JetTable>& tables) {
              JetTable& opzioni = tableOf(tables, t("opzioni"));
              opzioni.columns << JetColumn { t("colore_extra"), JetType::Text, 20 };
              for (QList<Value>& row : opzioni.rows)
                  row << Value(t("x"));
          },
          {},
          t("Il campo \"colore_extra\" della tabella \"opzioni\" del negozio di origine non esiste nel negozio aperto.") },
        { "a table missing in the source",
          [](QList<JetTable>& tables) { tables.removeIf([](const JetTable& x) { return x.name == t("zona3"); }); },
          {},
          t("La tabella \"zona3\" non esiste nel negozio di origine.") },
        { "a work file that cannot be read",
          {},
          [](fs::Op op, const QString& path) {
              return (op == fs::Op::Open || op == fs::Op::Read) && path.endsWith(t("/vetus/work/b.gif"));
          },
          t("Impossibile copiare il file \"*") },
        { "a work folder that cannot be listed",
          {},
          [](fs::Op op, const QString& path) { return op == fs::Op::List && path.endsWith(t("/vetus/work")); },
          t("(guasto simulato)*") },
        { "a copy that cannot be written",
          {},
          [](fs::Op op, const QString& path) { return op == fs::Op::Open && path.contains(t("/.work-import-")); },
          t("Impossibile copiare il file \"*") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<JetTable> tables = fullVetusShop(db());
        if (c.change)
            c.change(tables);
        QDir(vetus).removeRecursively();
        write(JetVersion::Jet4, tables);
        const QString was = before();
        user.clear();
        int result = 0;
        {
            std::optional<fs::FaultInjection> fault;
            if (c.fault)
                fault.emplace(c.fault);
            result = importa();
        }
        EXPECT_EQ(result, kNonImportato);
        ASSERT_EQ(user.messages().size(), 1);
        const QString text = user.lastMessage().text;
        EXPECT_EQ(user.lastMessage().icon, MsgIcon::Exclamation);
        if (c.reason.endsWith(QLatin1Char('*')))
            EXPECT_TRUE(text.startsWith(kErrore + c.reason.chopped(1))) << text.toStdString();
        else
            EXPECT_EQ(text, kErrore + c.reason);
        EXPECT_EQ(before(), was);
        EXPECT_FALSE(db().inTransaction());
    }
    // The shop still imports afterwards.
    QDir(vetus).removeRecursively();
    write(JetVersion::Jet4, fullVetusShop(db()));
    EXPECT_EQ(importa(), kImportato);
}

// When the work folders cannot be swapped by renames, the files are replaced one by one: the
// same result.
TEST_F(VetusImportTest, WorkFilesOneByOneWhenTheFoldersCannotBeSwapped)
{
    write(JetVersion::Jet4, fullVetusShop(db()));
    fs::FaultInjection refuse([](fs::Op op, const QString& path) {
        return op == fs::Op::Rename && QFileInfo(path).fileName().startsWith(t(".work-old-"));
    });
    ASSERT_EQ(importa(), kImportato);
    EXPECT_GT(refuse.failures(), 0);
    EXPECT_EQ(folderContents(shop + t("/work")), importedWork());
    for (const QString& name : QDir(shop).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        EXPECT_FALSE(name.startsWith(t(".work"))) << name.toStdString();
}

// Work files whose names an archive made on Windows left in the code page ("perchè.jpg" in
// Windows-1252), and a name of 254 bytes, which the disk allows, are imported like any other:
// the shop's copies bear the names as UTF-8.
TEST_F(VetusImportTest, WorkFilesWithCodePageAndLongNamesAreImported)
{
    write(JetVersion::Jet4, fullVetusShop(db()));
    writeNativeFile(QFile::encodeName(vetus) + "/work/perch\xe8.jpg", "perché");
    const QString lungo = QString(250, QLatin1Char('l')) + t(".jpg");
    ASSERT_EQ(lungo.toUtf8().size(), 254);
    writeFiles(vetus + t("/work"), { { lungo, "lungo" } });

    ASSERT_EQ(importa(), kImportato) << user.report().toStdString();
    QMap<QString, QByteArray> expected = importedWork();
    expected.insert(t("perchè.jpg"), "perché");
    expected.insert(lungo, "lungo");
    EXPECT_EQ(folderContents(shop + t("/work")), expected);
}

// Work files whose names read alike, "perché.jpg" once in UTF-8 and once in the code page (an
// archive from Windows unpacked beside files saved here), both arrive with their own contents,
// and so they do when the work folders cannot be swapped and the files move one by one.
TEST_F(VetusImportTest, TwinWorkFileNamesArriveEachWithItsOwnContent)
{
    for (const bool oneByOne : { false, true }) {
        SCOPED_TRACE(oneByOne ? "one by one" : "the folders swapped");
        QDir(vetus).removeRecursively();
        write(JetVersion::Jet4, fullVetusShop(db()));
        QMap<QByteArray, QByteArray> expected = writeTwinNames(vetus + t("/work"), false);
        const QMap<QString, QByteArray> work = importedWork();
        for (auto it = work.cbegin(); it != work.cend(); ++it)
            expected.insert(it.key().toUtf8(), it.value());
        std::optional<fs::FaultInjection> refuse;
        if (oneByOne)
            refuse.emplace([](fs::Op op, const QString& path) {
                return op == fs::Op::Rename && QFileInfo(path).fileName().startsWith(t(".work-old-"));
            });
        ASSERT_EQ(importa(), kImportato) << user.report().toStdString();
        EXPECT_EQ(nativeTree(shop + t("/work")), expected);
    }
}

// A source without a work folder leaves the shop's work folder without its files.
TEST_F(VetusImportTest, NoSourceWorkFolderLeavesWorkWithoutFiles)
{
    writeVetusShop(vetus, JetVersion::Jet4, fullVetusShop(db()));
    ASSERT_EQ(importa(), kImportato);
    EXPECT_EQ(folderContents(shop + t("/work")),
              (QMap<QString, QByteArray> { { t(".tenuto"), "nascosto" }, { t("miei"), "<dir>" },
                                           { t("miei/foto.jpg"), "foto" } }));
}

} // namespace

// Links in the source's work folder (to a private file and to the password file outside it, to
// a folder outside it, to itself) are never followed: only the ordinary files arrive, and each
// link is named in the log.
TEST_F(VetusImportTest, LinksInTheSourceWorkFolderAreSkippedAndNamed)
{
    write(JetVersion::Jet4, fullVetusShop(db()));
    const QString privato = tmp.path() + t("/privato");
    writeFiles(privato, { { t("segreto.txt"), "segreto" } });
    QFile::setPermissions(privato + t("/segreto.txt"), QFile::ReadOwner | QFile::WriteOwner);
    const QString work = vetus + t("/work");
    const QList<std::pair<QString, QString>> links { { t("logo.jpg"), privato + t("/segreto.txt") },
                                                     { t("banner.gif"), t("/etc/passwd") },
                                                     { t("fuori"), privato },
                                                     { t("giro"), work + t("/giro") } };
    QStringList expected;
    for (const auto& [name, target] : links) {
        ASSERT_TRUE(makeSymlink(target, work + QLatin1Char('/') + name));
        expected << SkippedLog::lineFor(work + QLatin1Char('/') + name);
    }
    expected.sort();

    SkippedLog log;
    ASSERT_EQ(importa(), kImportato) << user.report().toStdString();
    EXPECT_EQ(folderContents(shop + t("/work")), importedWork());
    EXPECT_EQ(log.lines(), expected);
}
