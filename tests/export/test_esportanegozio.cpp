// The shop export on temporary program and shop folders: the exported tree and its database,
// the refusals, the options T L S R P, the shop of the program folder, a database copy that
// fails, and the shop open again afterwards.
#include "export/export_fixture.h"
#include "platform/codepage.h"
#include "platform/db/database.h"
#include "platform/filesystem.h"

#include <QDir>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace mx::test {

namespace {

const QString kImpossibile = QStringLiteral("Impossibile esportare il negozio nel percorso specificato");

// The export's entries as ListaFile lists them, one a line.
QStringList tree(const QString& folder)
{
    return ListaFile(folder, QString()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

QList<Value> workFolders(const QString& mdb)
{
    Database db = Database::open(mdb);
    return db.query(QStringLiteral("SELECT siteonline, sitescript FROM generale")).value(0);
}

} // namespace

// The defaults: the empty shop overlaid with the shop's work, code, db, publishing files and
// database, and the template; the exported database names no work folders while the open shop
// keeps its own; the summary; the branding window last.
TEST_F(ExportTest, DefaultsGiveTheTree)
{
    writeBytes(shop + QStringLiteral("/firewall.net"), "MODE: 1\r\n");
    writeBytes(shop + QStringLiteral("/shoptag.tag"), "tag del negozio\r\n");
    esporta(QStringLiteral("OKTR"));
    ASSERT_TRUE(user.ok()) << user.report().toStdString();

    ASSERT_EQ(layouts.size(), 1);
    EXPECT_FALSE(layouts[0].script);
    EXPECT_FALSE(layouts[0].tag);
    EXPECT_EQ(layouts[0].listaScript, QString());
    EXPECT_EQ(user.events().at(0).title, QStringLiteral("Selezionare una cartella vuota:"));
    EXPECT_EQ(user.events().at(0).start, state.CartellaNegozio) << "the chooser starts in the shop's folder";
    EXPECT_EQ(QDir(state.CartellaNegozio).canonicalPath(), QDir(shop).canonicalPath());

    // What the empty shop brings, the shop's own files over it, the template; nothing else.
    QStringList expected = tree(program + QStringLiteral("/new"));
    for (const QString& sub : { QStringLiteral("/work"), QStringLiteral("/code"), QStringLiteral("/db") })
        for (const QString& line : tree(shop + sub))
            expected << (line.startsWith(QLatin1Char('>')) ? QStringLiteral(">") + sub + line.mid(1) : sub + line);
    expected << QStringLiteral("/shoptag.tag") << QStringLiteral("/firewall.net") << QStringLiteral(">/template")
             << QStringLiteral(">/template/mini");
    for (const QString& line : tree(program + QStringLiteral("/template/mini")))
        expected << (line.startsWith(QLatin1Char('>')) ? QStringLiteral(">/template/mini") + line.mid(1)
                                                       : QStringLiteral("/template/mini") + line);
    QStringList actual = tree(target);
    expected.removeDuplicates();
    expected.sort();
    actual.sort();
    EXPECT_EQ(actual, expected);
    EXPECT_FALSE(has(QStringLiteral("languages")));
    EXPECT_EQ(readBytes(exported(QStringLiteral("work/foto.jpg"))), QByteArray("jpeg"));
    EXPECT_EQ(readBytes(exported(QStringLiteral("shoptag.tag"))), QByteArray("tag del negozio\r\n"));

    // The database is the shop's, without work folders; the open shop keeps its own.
    const QList<Value> copy = workFolders(exported(QStringLiteral("catalog.mdb")));
    EXPECT_EQ(copy, (QList<Value> { Value(QString()), Value(QString()) }));
    EXPECT_EQ(queryShop(shop, QStringLiteral("SELECT siteonline FROM generale")).value(0).value(0).toString(),
              shop + QStringLiteral("/altro sito"));
    EXPECT_EQ(queryShop(target, QStringLiteral("SELECT COUNT(*) FROM articoli")),
              queryShop(shop, QStringLiteral("SELECT COUNT(*) FROM articoli")));

    ASSERT_EQ(user.messages().size(), 1);
    EXPECT_EQ(user.lastMessage().icon, MsgIcon::Information);
    EXPECT_EQ(user.lastMessage().text,
              QStringLiteral("Nella cartella \"%1\" sono stati esportati\r\n"
                             "il database del negozio, il template, i tag personalizzati.\r\n\r\n"
                             "Non sono stati invece esportati eventuali script personalizzati: se necessario\r\n"
                             "questi ultimi dovranno essere copiati manualmente in \"%1/code\".")
                  .arg(target));
    EXPECT_EQ(branded, QStringList { target });
    expectReloaded();
}

// Without "R" the exported database keeps the work folders; without "T" no template goes, and
// without tag file the summary names the database alone.
TEST_F(ExportTest, NoResetNoTemplate)
{
    esporta(QStringLiteral("OK"));
    EXPECT_EQ(workFolders(exported(QStringLiteral("catalog.mdb"))).value(0).toString(), shop + QStringLiteral("/altro sito"));
    EXPECT_FALSE(has(QStringLiteral("template")));
    EXPECT_EQ(user.lastMessage().text,
              QStringLiteral("Nella cartella \"%1\" è stato esportato il database del negozio.\r\n\r\n"
                             "Non sono stati invece esportati eventuali script personalizzati: se necessario\r\n"
                             "questi ultimi dovranno essere copiati manualmente in \"%1/code\".")
                  .arg(target));
    expectReloaded();
}

// A work folder typed in the main window and not saved yet is there again after the reload,
// and the exported database names none all the same.
TEST_F(ExportTest, TheWorkFolderBoxesComeBack)
{
    frmMain& w = loaded();
    const QString typed = shop + QStringLiteral("/scripts nuovi");
    w.setTxtSetting(1, typed);
    esporta(QStringLiteral("OKTR"));
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("txtSetting_1"))->text(), typed);
    EXPECT_EQ(w.dataSource(ShopData::Generale).field(QStringLiteral("sitescript")).toString(), typed);
    EXPECT_EQ(workFolders(exported(QStringLiteral("catalog.mdb"))), (QList<Value> { Value(QString()), Value(QString()) }));
    expectReloaded();
}

// Refusals before anything is written; a folder holding only sub-folders (and hidden files)
// is accepted.
TEST_F(ExportTest, Refusals)
{
    loaded();
    QDir().mkpath(program + QStringLiteral("/template/vuoto/immagini"));
    writeBytes(program + QStringLiteral("/template/vuoto/immagini/a.gif"), "gif");
    const QString withFile = tmp.path() + QStringLiteral("/con file");
    writeBytes(withFile + QStringLiteral("/x.txt"), "x");
    const QString withFolders = tmp.path() + QStringLiteral("/con cartelle");
    QDir().mkpath(withFolders + QStringLiteral("/sotto"));
    writeBytes(withFolders + QStringLiteral("/.nascosto"), "x");
    struct Case {
        const char* what;
        QString templ;       // CartellaTemplate
        QString folder;      // the browser's answer; null: not asked
        QString message;     // "" none
        int options;         // times the options dialog showed
    };
    const Case cases[] = {
        { "no template", QString(), QString(),
          QStringLiteral("Prima di esportare un negozio per Ultrion Desk Client è necessario selezionare un template"), 0 },
        { "template folder without files", QStringLiteral("template/vuoto"), QString(),
          QStringLiteral("Impossibile accedere al template"), 0 },
        { "root", QStringLiteral("template/mini"), QStringLiteral("/"),
          QStringLiteral("La cartella '/' è la root di un disco, e non è consentito esportarvi un negozio"), 0 },
        { "browser cancelled", QStringLiteral("template/mini"), QStringLiteral(""), QString(), 0 },
        { "a folder holding a file", QStringLiteral("template/mini"), withFile,
          QStringLiteral("La cartella selezionata non è vuota"), 0 },
        { "only sub-folders: accepted, then the options cancelled", QStringLiteral("template/mini"), withFolders, QString(),
          1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        user.clear();
        layouts.clear();
        state.CartellaTemplate = c.templ;
        if (!c.folder.isNull())
            user.folder(c.folder);
        EsportaNegozio(state, program, hooks(QString()));
        EXPECT_TRUE(user.ok()) << user.report().toStdString();
        EXPECT_EQ(user.count(ScriptedInteraction::Kind::Folder), c.folder.isNull() ? 0 : 1);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(user.messages().isEmpty());
        } else {
            EXPECT_EQ(user.messageTexts(), QStringList { c.message });
            EXPECT_EQ(user.lastMessage().icon, MsgIcon::Exclamation);
        }
        EXPECT_EQ(layouts.size(), c.options);
        EXPECT_TRUE(branded.isEmpty());
    }
    EXPECT_EQ(QDir(withFolders).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList { QStringLiteral(".nascosto"), QStringLiteral("sotto") }));
    EXPECT_EQ(QDir(withFile).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList { QStringLiteral("x.txt") });
    EXPECT_TRUE(state.DatabaseNegozio);
}

// The shop in the program folder: no scripts option, and the program's own scripts never go.
TEST_F(ExportTest, ShopInTheProgramFolder)
{
    ASSERT_TRUE(ScriviServerPath(program, program));
    ASSERT_FALSE(listFiles(program + QStringLiteral("/code"), QStringLiteral("*.php")).isEmpty());
    execShop(program, QStringLiteral("UPDATE generale SET template = 'mini'"));
    esporta(QStringLiteral("OKTR"));
    ASSERT_EQ(layouts.size(), 1);
    EXPECT_FALSE(layouts[0].script);
    EXPECT_FALSE(layouts[0].listaScript.isEmpty());
    EXPECT_TRUE(listFiles(exported(QStringLiteral("code")), QStringLiteral("*.php")).isEmpty());
    EXPECT_TRUE(listFiles(exported(QStringLiteral("code")), QStringLiteral("*.js")).isEmpty());
    EXPECT_TRUE(user.lastMessage().text.contains(QStringLiteral("Non sono stati invece esportati")));
    EXPECT_EQ(state.CartellaNegozio, program);
}

// The shop's own scripts: offered and listed; with "S" they go and the summary lists them with
// the shop's folder in front; without it they are removed.
TEST_F(ExportTest, ScriptsOfTheShop)
{
    writeBytes(shop + QStringLiteral("/code/b.php"), "<?php ?>");
    writeBytes(shop + QStringLiteral("/code/A.PHP"), "<?php ?>");
    writeBytes(shop + QStringLiteral("/code/c.js"), "//");
    writeBytes(shop + QStringLiteral("/code/d.txt"), "d");
    for (const bool s : { true, false }) {
        SCOPED_TRACE(s ? "S" : "no S");
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        layouts.clear();
        user.clear();
        esporta(s ? QStringLiteral("OKTSR") : QStringLiteral("OKTR"));
        ASSERT_EQ(layouts.size(), 1);
        EXPECT_TRUE(layouts[0].script);
        EXPECT_EQ(layouts[0].listaScript, QStringLiteral("A.PHP\r\nb.php\r\nc.js\r\n"));
        EXPECT_EQ(listaScript(exported(QStringLiteral("code"))), s ? layouts[0].listaScript : QString());
        EXPECT_TRUE(has(QStringLiteral("code/d.txt")));
        const QString text = user.lastMessage().text;
        const QString end = s ? QStringLiteral("Sono stati inoltre esportati i seguenti script:\r\n\r\n"
                                               "%1/code/A.PHP\r\n%1/code/b.php\r\n%1/code/c.js\r\n\r\n"
                                               "Eventuali altri script personalizzati se necessario dovranno essere "
                                               "copiati\r\nmanualmente in \"%2/code\".")
                                    .arg(shop, target)
                              : QStringLiteral("Non sono stati invece esportati eventuali script personalizzati: se "
                                               "necessario\r\nquesti ultimi dovranno essere copiati manualmente in "
                                               "\"%1/code\".")
                                    .arg(target);
        EXPECT_TRUE(text.endsWith(end)) << text.toStdString();
    }
}

// The program's custom tags: all of them appended to the shop's own, or only the shop's.
TEST_F(ExportTest, CustomTagsBothWays)
{
    writeBytes(program + QStringLiteral("/personal.tag"), "uno|1\r\ndue|2\rtre|3");
    writeBytes(shop + QStringLiteral("/shoptag.tag"), "mio|0\r\n");
    for (const bool all : { true, false }) {
        SCOPED_TRACE(all ? "all" : "the shop's only");
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        layouts.clear();
        esporta(all ? QStringLiteral("OKTRP") : QStringLiteral("OKTR"));
        ASSERT_EQ(layouts.size(), 1);
        EXPECT_TRUE(layouts[0].tag);
        EXPECT_EQ(readBytes(exported(QStringLiteral("shoptag.tag"))),
                  all ? QByteArray("mio|0\r\nuno|1\r\ndue|2\r\ntre|3\r\n") : QByteArray("mio|0\r\n"));
        EXPECT_TRUE(user.lastMessage().text.contains(QStringLiteral(", i tag personalizzati.\r\n")));
    }
    // Without a tag file of its own the shop gets the program's.
    QFile::remove(shop + QStringLiteral("/shoptag.tag"));
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    esporta(QStringLiteral("OKP"));
    EXPECT_EQ(readBytes(exported(QStringLiteral("shoptag.tag"))), QByteArray("uno|1\r\ndue|2\r\ntre|3\r\n"));
}

// "L": the modules of the shop's languages, with their flags; no other module.
TEST_F(ExportTest, LanguageModules)
{
    writeBytes(program + QStringLiteral("/languages/italiano.gif"), "bandiera");
    writeBytes(program + QStringLiteral("/languages/inglese.gif"), "flag");
    esporta(QStringLiteral("OKTLR"));
    EXPECT_EQ(state.NomiLingue[0], QStringLiteral("italiano"));
    EXPECT_EQ(listFiles(exported(QStringLiteral("languages"))),
              (QStringList { QStringLiteral("italiano.gif"), QStringLiteral("italiano.lng") }));
    EXPECT_TRUE(user.lastMessage().text.contains(QStringLiteral("il database del negozio, il template, i moduli linguistici.")));
}

// The database that cannot be copied: the export ends with its message, without summary or
// branding, and leaves no database in the folder; the shop is open again.
TEST_F(ExportTest, ADatabaseCopyThatFails)
{
    loaded();
    fs::FaultInjection fault([this](fs::Op op, const QString& path) {
        return op == fs::Op::Write && path.startsWith(target + QStringLiteral("/catalog.mdb.mxexport"));
    });
    esporta(QStringLiteral("OKTR"));
    EXPECT_GT(fault.failures(), 0);
    EXPECT_EQ(user.messageTexts(), QStringList { kImpossibile });
    EXPECT_TRUE(branded.isEmpty());
    for (const QString& name : listFiles(target))
        EXPECT_FALSE(name.startsWith(QStringLiteral("catalog"))) << name.toStdString();
    expectReloaded();
}

// A copy of the empty shop that fails ends the export at once.
TEST_F(ExportTest, AnEmptyShopCopyThatFails)
{
    loaded();
    fs::FaultInjection fault([this](fs::Op op, const QString& path) {
        return op == fs::Op::Write && path.startsWith(target + QStringLiteral("/source.new"));
    });
    esporta(QStringLiteral("OKTR"));
    EXPECT_EQ(user.messageTexts(), QStringList { kImpossibile });
    EXPECT_FALSE(has(QStringLiteral("work/foto.jpg")));
    EXPECT_TRUE(branded.isEmpty());
    EXPECT_TRUE(state.DatabaseNegozio);
}

// The exported folder opens as a shop and builds.
TEST_F(ExportTest, TheExportOpensAndBuilds)
{
    esporta(QStringLiteral("OKTR"));
    user.clear();
    user.answer(MsgResult::No, QStringLiteral("contiene uno o più template"));
    ASSERT_TRUE(main->store().ApriNegozio(target)) << user.report().toStdString();
    EXPECT_EQ(state.CartellaNegozio, target);
    EXPECT_EQ(state.CartellaSito, target + QStringLiteral("/online"));
    user.onUnexpected(ScriptedInteraction::Unexpected::Record);
    main->menuEntry(QStringLiteral("mnuFileG4_2"))->trigger();
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
    EXPECT_EQ(user.lastMessage().text,
              QStringLiteral("Creazione del negozio terminata. Aggiornare il sito per rendere effettive le modifiche."));
    EXPECT_TRUE(readBytes(target + QStringLiteral("/mxftp.dat")).endsWith("#"));
}

} // namespace mx::test
