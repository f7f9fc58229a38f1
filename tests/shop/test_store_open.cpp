// Opening a folder as the shop, creating a new shop and the reload that follows.
#include "shop/test_store_base.h"

#include "shop/gatewayfiles.h"
#include "shop/shopfolder.h"

#include <QDirIterator>
#include <QFile>
#include <functional>

using namespace mx;
using namespace mx::test;

namespace {

// Expected when a required shop file, mxftp.mdb or source.new, is missing; the recording-failure
// test also builds its retry question from it.
const QString kNonNegozio =
    QStringLiteral("La cartella selezionata non contiene un negozio\n(oppure il negozio contenuto è corrotto)");
// Expected when generale.versione is Null or 298.
const QString kVetus = QStringLiteral("Il negozio è stato realizzato con una versione Vetus\n"
                                      "e non può essere aperto direttamente.\n"
                                      "Utilizzare l'apposito comando del menu \"File\" per\n"
                                      "importare tutti i dati.");
// Expected for the versions 299, 999 and 1100, which lie on both sides of the accepted 1000 and
// 1099.
const QString kNonRiconosciuta = QStringLiteral("Versione non riconosciuta: il negozio non può essere aperto.");

// Rewrites versione in the folder's catalog.mdb; the UPDATE has no WHERE clause, so every row of
// generale gets v.
void setVersione(const QString& folder, const Value& v)
{
    Database db = Database::open(folder + QStringLiteral("/catalog.mdb"));
    db.execute(QStringLiteral("UPDATE generale SET versione = ?"), { v });
}

} // namespace

// Folders that are refused, each with its message; serverpath.net and the open shop stay.
TEST_F(StoreTest, OpeningRefusesWhatIsNotAShopOfThisVersion)
{
    // prepare damages a freshly made shop; message builds the expected text from the folder,
    // because the missing-database message embeds the full path of catalog.mdb.
    struct Case {
        const char* name;
        std::function<void(const QString&)> prepare;
        QString (*message)(const QString& folder);
        // When false, ApriNegozio receives "*" and the scripted user hands the folder over through
        // the chooser instead.
        bool folderArgument = true; // else the folder comes from the chooser
    };
    const Case cases[] = {
        { "no mxftp.mdb", [](const QString& f) { QFile::remove(f + QStringLiteral("/mxftp.mdb")); },
          [](const QString&) { return kNonNegozio; } },
        { "no source.new", [](const QString& f) { QFile::remove(f + QStringLiteral("/source.new")); },
          [](const QString&) { return kNonNegozio; } },
        { "no catalog.mdb", [](const QString& f) { QFile::remove(f + QStringLiteral("/catalog.mdb")); },
          [](const QString& f) {
              return QStringLiteral("Impossibile aprire il database:\nNotFound database not found: ") + f
                  + QStringLiteral("/catalog.mdb");
          } },
        { "version Null", [](const QString& f) { setVersione(f, Value()); }, [](const QString&) { return kVetus; } },
        { "version 298", [](const QString& f) { setVersione(f, 298); }, [](const QString&) { return kVetus; } },
        { "version 299", [](const QString& f) { setVersione(f, 299); },
          [](const QString&) { return kNonRiconosciuta; } },
        { "version 999", [](const QString& f) { setVersione(f, 999); },
          [](const QString&) { return kNonRiconosciuta; } },
        { "version 1100", [](const QString& f) { setVersione(f, 1100); },
          [](const QString&) { return kNonRiconosciuta; } },
        { "chosen in the browser", [](const QString& f) { setVersione(f, 1100); },
          [](const QString&) { return kNonRiconosciuta; }, false },
    };
    // A valid shop is recorded first, so each refusal can be shown to leave serverpath.net still
    // naming it.
    const QString open = shop(QStringLiteral("aperto"));
    ASSERT_TRUE(ScriviServerPath(program, open));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own shop, named from the case with blanks turned to underscores, e.g.
        // "version 298" gives "version_298".
        const QString folder = shop(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')));
        c.prepare(folder);
        // Drops the previous case's scripted answers and recorded messages, so messageTexts below
        // holds only this case's.
        user.clear();
        if (!c.folderArgument)
            user.folder(folder);
        // Cleared beforehand so the check after the call proves ApriNegozio sets it even on a
        // refusal.
        state.CartelleVerificate = false;

        EXPECT_FALSE(store->ApriNegozio(c.folderArgument ? folder : QStringLiteral("*")));

        EXPECT_TRUE(user.ok()) << user.report().toStdString();
        EXPECT_EQ(user.messageTexts(), QStringList { c.message(folder) });
        EXPECT_EQ(user.lastMessage().icon, MsgIcon::Exclamation);
        EXPECT_TRUE(state.CartelleVerificate);
        EXPECT_EQ(LeggiServerPath(program), open);
        // No unload: a refused folder leaves the current shop loaded.
        EXPECT_EQ(window.unloads, 0);
    }
}

TEST_F(StoreTest, OpeningAcceptsTheVersionRangeAndRecordsTheFolder)
{
    for (int versione : { 1000, 1099 }) {
        SCOPED_TRACE(versione);
        // The shop is made with the version under test; its work folder is removed so the check
        // below proves opening recreates it.
        const QString folder = shop(QStringLiteral("v") + QString::number(versione), versione);
        QDir(folder).rmdir(QStringLiteral("work"));
        user.clear();
        EXPECT_TRUE(store->ApriNegozio(folder));
        EXPECT_TRUE(user.ok()) << user.report().toStdString();
        EXPECT_EQ(LeggiServerPath(program), folder);
        // The record is the folder followed by CR LF; the temp path here is plain ASCII, so its
        // UTF-8 bytes are what is written.
        EXPECT_EQ(readBytes(program + QStringLiteral("/serverpath.net")), (folder + QStringLiteral("\r\n")).toUtf8());
        EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/work")).isDir()); // made when missing
        EXPECT_EQ(state.CartellaNegozio, folder); // the reload loaded it
    }
}

TEST_F(StoreTest, OpeningEdgesOfTheChoice)
{
    // argument goes to ApriNegozio; chosen is the chooser's scripted answer, a null QString
    // meaning none is scripted; verificate is the expected CartelleVerificate afterwards.
    struct Case {
        const char* name;
        QString argument, chosen;
        QStringList messages;
        bool verificate;
    };
    // A cancelled chooser shows nothing; a root from the chooser is refused with a message and
    // clears CartelleVerificate; a root given as the argument is refused but leaves it set.
    const Case cases[] = {
        { "browser cancelled", QStringLiteral("*"), QStringLiteral(""), {}, false },
        { "drive root chosen", QStringLiteral("*"), QStringLiteral("/"),
          { QStringLiteral("La cartella '/' è la root di un disco: non è consentito aprire un negozio in questa posizione") },
          false },
        { "drive root given", QStringLiteral("C:\\"), QString(),
          { QStringLiteral("La cartella 'C:\\' è la root di un disco: non è consentito aprire un negozio in questa "
                           "posizione") },
          true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user.clear();
        // "" is not null, so the cancelled case scripts an empty answer, while QString() for the
        // given root scripts no chooser at all.
        if (!c.chosen.isNull())
            user.folder(c.chosen);
        // Set true so the cases expecting false show that the call cleared it.
        state.CartelleVerificate = true;
        EXPECT_FALSE(store->ApriNegozio(c.argument));
        EXPECT_TRUE(user.ok()) << user.report().toStdString();
        EXPECT_EQ(user.messageTexts(), c.messages);
        EXPECT_EQ(state.CartelleVerificate, c.verificate);
        // No case records a folder, so no serverpath.net exists afterwards.
        EXPECT_FALSE(QFile::exists(program + QStringLiteral("/serverpath.net")));
    }
}

// A failure to record the folder offers another choice; with a folder argument the same folder
// is tried again until the user gives up.
TEST_F(StoreTest, OpeningRetriesTheSameFolderWhenRecordingFails)
{
    const QString folder = shop(QStringLiteral("negozio"));
    // A folder named serverpath.net stands where the record file would be written, so recording
    // the shop fails.
    QDir().mkpath(program + QStringLiteral("/serverpath.net/blocca")); // a folder where the file goes
    // The refusal text followed by the offer of another folder.
    const QString h1 = kNonNegozio + QStringLiteral("\n\nSelezionare un'altra cartella?");
    // Yes is answered first and No second; since the same question comes twice, the Yes led to a
    // second try on the same folder.
    user.answer(MsgResult::Yes, h1).answer(MsgResult::No, h1);

    EXPECT_FALSE(store->ApriNegozio(folder));

    EXPECT_TRUE(user.ok()) << user.report().toStdString();
    EXPECT_EQ(user.messageTexts(), (QStringList { h1, h1 }));
    EXPECT_EQ(user.lastMessage().icon, MsgIcon::Exclamation);
    EXPECT_TRUE(state.CartelleVerificate);
    EXPECT_EQ(window.unloads, 0);
}

TEST_F(StoreTest, OpeningTheProgramFolderDeletesServerPath)
{
    // The program folder itself is made a shop, and serverpath.net first names another shop, so
    // its deletion below is visible.
    makeShop(program, 1002, true, false);
    QDir().mkpath(program + QStringLiteral("/template"));
    ASSERT_TRUE(ScriviServerPath(program, shop(QStringLiteral("altro"))));

    EXPECT_TRUE(store->ApriNegozio(program));

    EXPECT_TRUE(user.ok()) << user.report().toStdString();
    // Opening the program folder shows no template or language questions, although it has a
    // template folder.
    EXPECT_TRUE(user.messages().isEmpty()); // no import questions for the program folder
    EXPECT_FALSE(QFile::exists(program + QStringLiteral("/serverpath.net")));
    EXPECT_EQ(state.CartellaNegozio, program);
}

TEST_F(StoreTest, OpeningAnExportedShopOffersItsTemplatesAndLanguages)
{
    const QString folder = shop(QStringLiteral("esportato"));
    // One new template, one whose page model already exists in the program, and one language
    // module.
    writeBytes(folder + QStringLiteral("/template/suo/modello1.htm"), "nuovo");
    writeBytes(folder + QStringLiteral("/template/base/modello1.htm"), "sovrascritto");
    writeBytes(folder + QStringLiteral("/languages/deutsch.lng"), "de");
    const QString qt = QStringLiteral("Il negozio selezionato contiene uno o più template. \n\n"
                                      "Se si sceglie di importare i template, eventuali template\n"
                                      "già installati con lo stesso nome saranno sovrascritti.\n\n"
                                      "Importare i template?");
    const QString ql = QStringLiteral("Il negozio selezionato contiene uno o più moduli linguistici. \n\n"
                                      "Se si sceglie di importarli, eventuali moduli linguistici\n"
                                      "già installati con lo stesso nome saranno sovrascritti.\n\n"
                                      "Importare i moduli linguistici?");
    // Questions are matched by their text: templates accepted, language modules declined.
    user.answer(MsgResult::Yes, qt).answer(MsgResult::No, ql);

    EXPECT_TRUE(store->ApriNegozio(folder));

    EXPECT_TRUE(user.ok()) << user.report().toStdString();
    // Every question carries the Question icon and default button 1, which the check's own comment
    // reads as No.
    for (const Message& m : user.messages()) {
        EXPECT_EQ(m.icon, MsgIcon::Question);
        EXPECT_EQ(m.defaultButton, 1); // No
    }
    // Accepting copied both templates into the program folder, overwriting base/modello1.htm;
    // declining left deutsch.lng out.
    EXPECT_EQ(readBytes(program + QStringLiteral("/template/suo/modello1.htm")), "nuovo");
    EXPECT_EQ(readBytes(program + QStringLiteral("/template/base/modello1.htm")), "sovrascritto");
    EXPECT_FALSE(QFile::exists(program + QStringLiteral("/languages/deutsch.lng")));
}

// Opening another shop reloads the window: the old shop is released, the closing clears what
// it clears and keeps the rest.
TEST_F(StoreTest, ReloadAfterOpeningAnotherShop)
{
    const QString first = shop(QStringLiteral("primo"));
    const QString second = shop(QStringLiteral("secondo"));
    ASSERT_TRUE(ScriviServerPath(program, first));
    // The first shop is loaded from serverpath.net before the state is changed.
    ASSERT_EQ(store->CaricaFinestra(), 1);
    // Non-default values set before the reload, to see which ones the closing resets.
    state.CambioValuta = 1.5;
    state.SimboloValuta1 = QStringLiteral("EUR ");
    state.EstensionePagine = QStringLiteral(".php");
    state.UscitaUtente = false;
    state.TotaleArticoli = 99;

    ASSERT_TRUE(store->ApriNegozio(second));

    EXPECT_TRUE(user.ok()) << user.report().toStdString();
    EXPECT_EQ(window.unloads, 1);
    EXPECT_EQ(window.shows, 1);
    EXPECT_TRUE(window.enabled);
    // Two results of 1: one from CaricaFinestra and one from the reload after opening.
    EXPECT_EQ(window.results, (QList<int> { 1, 1 }));
    EXPECT_EQ(state.CartellaNegozio, second);
    EXPECT_EQ(window.caption, QStringLiteral("Mercatix - ") + second);
    EXPECT_EQ(state.DatabaseNegozio->path(), second + QStringLiteral("/catalog.mdb"));
    // Currency rate and symbol are cleared, the page extension keeps ".php", and TotaleArticoli is
    // recounted from the second shop.
    EXPECT_EQ(state.CambioValuta, 0);
    EXPECT_TRUE(state.SimboloValuta1.isEmpty());
    EXPECT_EQ(state.EstensionePagine, QStringLiteral(".php"));
    EXPECT_EQ(state.TotaleArticoli, 7);
    // The first shop's catalog is released so another process can lock it; the second one stays
    // held open.
    EXPECT_TRUE(lockableByOtherProcess(first + QStringLiteral("/catalog.mdb")));
    EXPECT_FALSE(lockableByOtherProcess(second + QStringLiteral("/catalog.mdb")));
}

TEST_F(StoreTest, NewShop)
{
    const QString gia = QStringLiteral("Nel percorso specificato è già presente un negozio");
    const QString impossibile = QStringLiteral("Impossibile creare un negozio nel percorso specificato");
    struct Case {
        const char* name;
        std::function<QString(const QString& base)> folder; // prepares and returns the chosen folder
        QList<MsgResult> answers;
        // Only the beginning of each message is compared, so the accepted case checks just the
        // opening words of the long warning.
        QStringList messagesStart; // each message starts with these
        bool created;
    };
    const Case cases[] = {
        { "empty folder", [](const QString& b) { QDir().mkpath(b); return b; }, {}, {}, true },
        { "browser cancelled", [](const QString&) { return QStringLiteral(""); }, {}, {}, false },
        { "drive root", [](const QString&) { return QStringLiteral("/"); }, {},
          { QStringLiteral("La cartella '/' è la root di un disco, e non è consentito crearvi un nuovo negozio") },
          false },
        { "folder with a shop",
          [](const QString& b) {
              writeBytes(b + QStringLiteral("/catalog.mdb"), "mio");
              return b;
          },
          {}, { gia }, false },
        { "folder with files of a shop, declined",
          [](const QString& b) {
              writeBytes(b + QStringLiteral("/mxftp.mdb"), "mio");
              return b;
          },
          { MsgResult::No },
          { QStringLiteral("Nella cartella selezionata sono già presenti file di un negozio (ad esempio \"mxftp.mdb\"), "
                           "che saranno sovrascritti dai file del nuovo negozio.\n\nContinuare?") },
          false },
        { "folder with files of a shop, accepted",
          [](const QString& b) {
              writeBytes(b + QStringLiteral("/mxftp.mdb"), "mio");
              return b;
          },
          { MsgResult::Yes }, { QStringLiteral("Nella cartella selezionata sono già presenti file") }, true },
        { "folder that does not exist", [](const QString& b) { return b + QStringLiteral("/manca"); }, {},
          { impossibile }, false },
    };
    // Counts cases so each gets its own base folder: nuovo1, nuovo2 and so on.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lambda prepares the folder and returns the chooser's answer: "" scripts a cancel and
        // "/" a drive root.
        const QString chosen = c.folder(tmp.path() + QStringLiteral("/nuovo") + QString::number(++n));
        // Each case starts with no recorded shop, no open shop and no open database.
        QFile::remove(program + QStringLiteral("/serverpath.net"));
        state.CartellaNegozio.clear();
        state.DatabaseNegozio.reset();
        user.clear();
        user.folder(chosen);
        for (MsgResult r : c.answers)
            user.answer(r);
        // Keeps the catalog.mdb written beforehand ("mio" in the case with a shop) so a refused
        // creation can be shown to leave it untouched; empty when there was none.
        const QByteArray mine = QFile::exists(chosen + QStringLiteral("/catalog.mdb"))
            ? readBytes(chosen + QStringLiteral("/catalog.mdb"))
            : QByteArray();

        store->NuovoNegozio();

        EXPECT_TRUE(user.ok()) << user.report().toStdString();
        // ASSERT rather than EXPECT, because the loop below indexes both lists up to this size.
        ASSERT_EQ(user.messages().size(), c.messagesStart.size());
        for (int i = 0; i < c.messagesStart.size(); ++i) {
            EXPECT_TRUE(user.messageTexts()[i].startsWith(c.messagesStart[i])) << user.messageTexts()[i].toStdString();
            EXPECT_EQ(user.messages()[i].icon, MsgIcon::Exclamation);
        }
        // A created shop is recorded in serverpath.net and gets the SysPay gateway's conf.ini
        // under code.
        if (c.created) {
            EXPECT_EQ(state.CartellaNegozio, chosen);
            EXPECT_EQ(LeggiServerPath(program), chosen); // the next start opens it again
            EXPECT_TRUE(QFile::exists(chosen + QStringLiteral("/code/SysPay/conf.ini")));
        } else {
            EXPECT_FALSE(QFile::exists(program + QStringLiteral("/serverpath.net")));
            // Checked only when a catalog existed before the call.
            if (!mine.isEmpty()) {
                EXPECT_EQ(readBytes(chosen + QStringLiteral("/catalog.mdb")), mine);
            }
            // mxftp.mdb still holding "mio" shows a declined overwrite kept the existing file.
            if (QFile::exists(chosen + QStringLiteral("/mxftp.mdb"))) {
                EXPECT_EQ(readBytes(chosen + QStringLiteral("/mxftp.mdb")), "mio");
            }
        }
    }
}

// The program folder as the build assembles it: its demo shop opens at the first start, a new
// shop is made from its empty shop, and opening the program folder again returns to the demo.
TEST(StoreWithBuiltProgram, FirstStartNewShopAndBack)
{
    TempDir tmp;
    const QString program = tmp.path() + QStringLiteral("/program");
    // The built program is copied into a temp folder so the test can write into it.
    copyTree(builtProgramDir(), program);
    ASSERT_TRUE(QFile::exists(program + QStringLiteral("/new/catalog.mdb")));
    ScriptedInteraction user;
    // Unexpected questions are recorded instead of stopping the test; user.ok at the end reports
    // them.
    user.onUnexpected(ScriptedInteraction::Unexpected::Record);
    ShopState state;
    FakeWindow window(state);
    ShopStore store(state, window, program);

    // The first load opens the program folder itself, whose demo shop holds articles.
    EXPECT_EQ(store.CaricaFinestra(), 1);
    EXPECT_EQ(state.CartellaNegozio, program);
    EXPECT_GT(state.TotaleArticoli, 0);

    const QString created = tmp.path() + QStringLiteral("/nuovo");
    QDir().mkpath(created);
    user.folder(created);
    store.NuovoNegozio();
    // The chooser's recorded start folder is the open shop's, here the program folder.
    EXPECT_EQ(user.events().last().start, program) << "the chooser starts in the open shop's folder";
    EXPECT_EQ(state.CartellaNegozio, created);
    EXPECT_EQ(LeggiServerPath(program), created);
    // Every gateway folder gets its own conf.ini in the new shop.
    for (const QString& g : gatewayFolders())
        EXPECT_TRUE(QFile::exists(created + QStringLiteral("/code/") + g + QStringLiteral("/conf.ini"))) << g.toStdString();
    EXPECT_EQ(readBytes(created + QStringLiteral("/code/ve.dat")), "1.0.8\r\n");
    // The program's empty shop holds a hidden file; the folder copy leaves it out.
    ASSERT_TRUE(QFile::exists(program + QStringLiteral("/new/.keep")));
    // Walks the whole new shop, hidden entries included; any name beginning with a dot fails the
    // check.
    QDirIterator it(created, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        EXPECT_FALSE(it.next().section(QLatin1Char('/'), -1).startsWith(QLatin1Char('.')))
            << it.filePath().toStdString();
    // The new shop's generale.versione is 1002.
    EXPECT_EQ(generaleValue(created, QStringLiteral("versione")).toInt(), 1002);

    // Opening the program folder again returns to the demo and deletes serverpath.net.
    EXPECT_TRUE(store.ApriNegozio(program));
    EXPECT_EQ(state.CartellaNegozio, program);
    EXPECT_FALSE(QFile::exists(program + QStringLiteral("/serverpath.net")));
    // Three results of 1: the first load, the new shop and the reopening.
    EXPECT_EQ(window.results, (QList<int> { 1, 1, 1 }));
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}
