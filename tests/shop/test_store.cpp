// Loading a shop into the main window: the result, the messages and the state it leaves.
#include "shop/test_store_base.h"

#include "platform/db/recordset.h"
#include "shop/shopfolder.h"

#include <QFile>
#include <QProcess>
#include <functional>

using namespace mx;
using namespace mx::test;

namespace {

// kAltro starts with a newline because most cases append it to another text in one box
// (kNonCompatibile + kAltro). The read-only cases expect it as a message of its own, so the
// leading newline is part of the expected text there too.
const QString kAltro = QStringLiteral("\nSi desidera aprire un altro negozio?");
const QString kCorrotto = QStringLiteral("Il database è corrotto, oppure sono stati cancellati alcuni file del programma.");
const QString kNonCompatibile = QStringLiteral("Negozio non compatibile con la versione Ultrion");
const QString kSolaLettura = QStringLiteral(
    "Il file \"catalog.mdb\" potrebbe essere in sola lettura.\n\n"
    "Se la cartella del negozio è stata copiata da un CD o altro supporto\n"
    "di sola lettura, per aprire il negozio sarà necessario rimuovere l'attributo\n"
    "\"sola lettura\" da tutti i file della cartella e delle sottocartelle.\n\n"
    "Si desidera farlo ora?");
const QString kCompletato = QStringLiteral("Operazione completata. Sarà necessario riavviare il programma.");

// One row of the parameterised load test. The shop is built at `versione`, with the upgrade
// columns only when current is true, and `prepare` alters it. The answers are then queued for the
// scripted user in order. The remaining fields are what CaricaNegozio must return and leave
// behind.
struct LoadCase {
    const char* name;
    int versione;
    bool current;
    std::function<void(const QString& shop)> prepare; // may be empty
    QList<MsgResult> answers;
    int expected;
    QStringList messages;   // every message, in order
    bool folderKept;        // CartellaNegozio still names the shop afterwards
    // Cases whose catalog is missing, unreadable, locked or read-only use 0, and so does the
    // NULL-version case, since there is no number to compare.
    int versioneAfter;      // generale.versione in the file afterwards (0: not checked)
};

// Only read permission is left for owner and group on catalog.mdb, while the shop folder itself
// stays writable; the cases using this expect kSolaLettura as their first message.
void makeReadOnly(const QString& shop)
{
    QFile::setPermissions(shop + QStringLiteral("/catalog.mdb"), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
}

} // namespace

// Value-parameterised on LoadCase; gtest builds a fresh StoreTest for each case, so each case gets
// its own temporary folder, program folder and scripted user.
class LoadTest : public StoreTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTest, ResultMessagesAndState)
{
    const LoadCase& c = GetParam();
    // The name "negozio" can repeat because each case runs in its own temporary folder.
    const QString folder = shop(QStringLiteral("negozio"), c.versione, c.current);
    // prepare is an empty std::function for cases that load an untouched shop, hence the check
    // before calling it.
    if (c.prepare)
        c.prepare(folder);
    // Answers go in before the load, in the order the boxes appear: ReadOnlyDeclined needs two No,
    // one for kSolaLettura and one for kAltro.
    for (MsgResult r : c.answers)
        user.answer(r);
    std::unique_ptr<OtherProcessLock> lock;
    // The lock is chosen by the case name: only a case whose name contains "InUse" has catalog.mdb
    // held by another process during the load, so renaming that case silently drops the lock.
    if (QString::fromLatin1(c.name).contains(QLatin1String("InUse"))) {
        lock = std::make_unique<OtherProcessLock>(folder + QStringLiteral("/catalog.mdb"));
        // Without the lock the InUse case would prove nothing, so the test stops here instead.
        ASSERT_TRUE(lock->held());
    }

    // CaricaNegozio takes the folder to load from the shared state, so it is set just before the
    // call.
    state.CartellaNegozio = folder;
    EXPECT_EQ(store->CaricaNegozio(), c.expected);

    // user.report() is streamed only when user.ok() fails, to explain the mismatch.
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
    EXPECT_EQ(user.messageTexts(), c.messages);
    // A missing, unreadable or locked catalog clears CartellaNegozio, while a refused version
    // keeps it; an empty QString is expected when folderKept is false.
    EXPECT_EQ(state.CartellaNegozio, c.folderKept ? folder : QString());
    // The other process's lock is released before generale is read back, since generaleValue opens
    // catalog.mdb itself.
    lock.reset();
    if (c.versioneAfter) {
        // The store's connection is dropped first because a loaded shop is held exclusively, which
        // would stop generaleValue from opening the file.
        state.DatabaseNegozio.reset();
        EXPECT_EQ(generaleValue(folder, QStringLiteral("versione")).toInt(), c.versioneAfter);
    }
}

// 1000 without the current columns is upgraded to 1002, while 999 and 1200 are refused and still
// read back as 999 and 1200. ReadOnlyRepaired returns 0 yet keeps the folder and reports
// kCompletato. The last lambda names each test after its case, so names must stay valid gtest
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadTest,
    ::testing::Values(
        LoadCase { "CurrentShop", 1002, true, {}, {}, 1, {}, true, 1002 },
        LoadCase { "OlderShopUpgraded", 1000, false, {}, {}, 1, {}, true, 1002 },
        LoadCase { "VersionBelowRangeRefusedNotRelabelled", 999, true, {}, { MsgResult::No }, 0,
                   { kNonCompatibile + kAltro }, true, 999 },
        LoadCase { "VersionAboveRangeRefusedNotRelabelled", 1200, true, {}, { MsgResult::No }, 0,
                   { kNonCompatibile + kAltro }, true, 1200 },
        LoadCase { "VersionNullRefused", 1002, true,
                   [](const QString& s) {
                       // A NULL versione in an otherwise current shop must be refused like an
                       // out-of-range number, with the folder kept.
                       Database db = Database::open(s + QStringLiteral("/catalog.mdb"));
                       db.execute(QStringLiteral("UPDATE generale SET versione = NULL"));
                   },
                   { MsgResult::No }, 0, { kNonCompatibile + kAltro }, true, 0 },
        LoadCase { "NoCatalog", 1002, true,
                   [](const QString& s) { QFile::remove(s + QStringLiteral("/catalog.mdb")); },
                   { MsgResult::No }, 0, { kCorrotto + kAltro }, false, 0 },
        LoadCase { "NotADatabase", 1002, true,
                   [](const QString& s) {
                       // 4096 bytes of 'x' make a catalog that exists but is not a database; it
                       // gets the same message and cleared folder as a missing file.
                       writeBytes(s + QStringLiteral("/catalog.mdb"), QByteArray(4096, 'x'));
                   },
                   { MsgResult::No }, 0, { kCorrotto + kAltro }, false, 0 },
        LoadCase { "MissingTableIsCorrupt", 1002, true,
                   [](const QString& s) {
                       // Dropping opzioni leaves versione at 1002, so the version check passes and
                       // the missing table is reported as corruption; versione is still 1002
                       // afterwards.
                       Database db = Database::open(s + QStringLiteral("/catalog.mdb"));
                       db.execute(QStringLiteral("DROP TABLE opzioni"));
                   },
                   { MsgResult::No }, 0, { kCorrotto + kAltro }, false, 1002 },
        LoadCase { "InUseByOtherProcess", 1002, true, {}, { MsgResult::No }, 0,
                   { QStringLiteral("Il database è utilizzato da un altro utente.") + kAltro }, false, 0 },
        LoadCase { "ReadOnlyDeclined", 1002, true, makeReadOnly, { MsgResult::No, MsgResult::No }, 0,
                   { kSolaLettura, kAltro }, false, 0 },
        LoadCase { "ReadOnlyRepaired", 1002, true, makeReadOnly, { MsgResult::Yes }, 0,
                   { kSolaLettura, kCompletato }, true, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

// After a successful load, the test checks the caption, the article count and status label, the
// department tree, and the work folders under the shop. It also checks the language count and an
// exclusive connection.
TEST_F(StoreTest, LoadedShopFillsStateAndWindow)
{
    const QString folder = shop(QStringLiteral("negozio"));
    state.CartellaNegozio = folder;
    ASSERT_EQ(store->CaricaNegozio(), 1);

    EXPECT_EQ(window.caption, QStringLiteral("Mercatix - ") + folder);
    EXPECT_EQ(state.TotaleArticoli, 7);
    EXPECT_EQ(state.ArticoliReparto, -1);
    // FakeWindow::AggiornaTotaleArticoli prints TotaleArticoli here, so this matches the count
    // only if the store refreshed the label after counting.
    EXPECT_EQ(window.statusLabel, QStringLiteral("7"));
    // FakeWindow::RiempiAlbero fills the tree from categorie ordered by livello, then ordinamento;
    // the three IDs come from shop.sql.
    EXPECT_EQ(window.tree, (QStringList { QStringLiteral("cat001"), QStringLiteral("cat002"), QStringLiteral("cat003") }));
    EXPECT_EQ(state.CartellaSito, folder + QStringLiteral("/online"));
    EXPECT_EQ(state.CartellaScript, folder + QStringLiteral("/scripts"));
    EXPECT_TRUE(state.CartelleVerificate);
    EXPECT_EQ(state.NumeroLingue, 2);
    // ASSERT, because the following checks dereference DatabaseNegozio.
    ASSERT_TRUE(state.DatabaseNegozio && state.DatabaseNegozio->isExclusive());
    // flock -n -x failing shows the exclusive open is a real lock on the file as other processes
    // see it.
    EXPECT_FALSE(lockableByOtherProcess(folder + QStringLiteral("/catalog.mdb")));

    // The data sources share the shop's connection and are positioned as the load leaves them.
    const auto& ds = window.sources;
    // The articles source carries a query with the placeholder ID '###' and no recordset yet.
    EXPECT_EQ(ds[size_t(ShopData::Articoli)].recordSource(), QStringLiteral("SELECT * FROM articoli WHERE catID='###'"));
    EXPECT_EQ(ds[size_t(ShopData::Articoli)].recordset(), nullptr); // not refreshed yet
    EXPECT_EQ(ds[size_t(ShopData::Categorie)].field(QStringLiteral("ID")).toString(), QStringLiteral("cat001"));
    EXPECT_EQ(ds[size_t(ShopData::Generale)].field(QStringLiteral("versione")).toInt(), 1002);
    EXPECT_EQ(ds[size_t(ShopData::Opzioni)].field(QStringLiteral("nome")).toString(), QStringLiteral("(nessuna)"));
    // Equality of the database handle is what shows the Fratelli source shares the shop's
    // connection.
    EXPECT_TRUE(ds[size_t(ShopData::Fratelli)].database() == *state.DatabaseNegozio);
}

// With no folder named, the load returns 0 without any interaction and without touching the
// caption.
TEST_F(StoreTest, EmptyFolderLoadsNothingSilently)
{
    state.CartellaNegozio.clear();
    EXPECT_EQ(store->CaricaNegozio(), 0);
    EXPECT_TRUE(user.events().isEmpty());
    EXPECT_TRUE(window.caption.isEmpty());
}

// Yes to the refusal plus a chooser answer makes CaricaNegozio load `other` in a nested call. The
// outer call returns 2, while the nested load reports 1 through window.loaded. serverpath.net then
// names the other shop.
TEST_F(StoreTest, RefusedVersionLetsTheUserOpenAnotherShop)
{
    const QString old = shop(QStringLiteral("vecchio"), 999);
    const QString other = shop(QStringLiteral("altro"));
    user.answer(MsgResult::Yes, kNonCompatibile).folder(other);
    state.CartellaNegozio = old;

    EXPECT_EQ(store->CaricaNegozio(), 2);

    EXPECT_TRUE(user.ok()) << user.report().toStdString();
    EXPECT_EQ(state.CartellaNegozio, other); // the nested reload loaded the other shop
    EXPECT_EQ(window.results, QList<int> { 1 });
    EXPECT_EQ(LeggiServerPath(program), other);
    // The refused shop is not left open, so another process could lock its catalog.
    EXPECT_TRUE(lockableByOtherProcess(old + QStringLiteral("/catalog.mdb")));
}

// The repair reports what it achieved, not what it attempted.
TEST_F(StoreTest, ReadOnlyRepairReportsWhatReallyHappened)
{
    // chattr +i needs privileges, so a probe file decides beforehand and the test is skipped
    // rather than failed where it cannot be set.
    if (!canMakeImmutable(tmp.path()))
        GTEST_SKIP() << "chattr +i is not permitted here";
    struct Case {
        const char* name;
        bool fileImmutable;
        bool folderImmutable;
        const char* reportStart;
    };
    // In the first case catalog.mdb itself cannot be changed; in the second the file is changed
    // but the shop folder stays immutable. Only the start of each report is compared, with
    // startsWith.
    const Case cases[] = {
        { "file cannot be changed", true, false, "Non è stato possibile rimuovere l'attributo \"sola lettura\" da 1 file" },
        { "folder still read-only", false, true, "L'attributo \"sola lettura\" è stato rimosso da 1 file o cartelle" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Spaces become underscores so each case gets its own shop folder.
        const QString folder = shop(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')));
        const QString mdb = folder + QStringLiteral("/catalog.mdb");
        makeReadOnly(folder);
        // An empty path makes Immutable do nothing, so each case sets only the attribute it names.
        // The guards clear it at the end of each loop body, so the temporary folder can still be
        // removed.
        Immutable fileGuard(c.fileImmutable ? mdb : QString());
        Immutable folderGuard(c.folderImmutable ? folder : QString());
        // The fixture's scripted user lives across iterations, so it is cleared before queuing
        // this case's answer.
        user.clear();
        user.answer(MsgResult::Yes, QStringLiteral("sola lettura"));
        state.CartellaNegozio = folder;

        // Even after Yes the result is 0, as in ReadOnlyRepaired, and the folder stays named.
        EXPECT_EQ(store->CaricaNegozio(), 0);

        EXPECT_TRUE(user.ok()) << user.report().toStdString();
        // Two messages: the read-only question, then the report, which is checked as the last one.
        ASSERT_EQ(user.messages().size(), 2);
        EXPECT_TRUE(user.lastMessage().text.startsWith(QString::fromUtf8(c.reportStart)))
            << user.lastMessage().text.toStdString();
        EXPECT_EQ(user.lastMessage().icon, MsgIcon::Exclamation);
        EXPECT_EQ(state.CartellaNegozio, folder);
    }
}

// The first load asks about both missing work folders. No keeps the missing site folder, while Yes
// resets the script folder to the default without creating it. The second load, with
// CartelleVerificate still set, asks nothing and keeps the same paths.
TEST_F(StoreTest, MissingWorkFolderIsAskedAboutOnce)
{
    const QString folder = shop(QStringLiteral("negozio"));
    // The missing path lies outside the shop, under a folder that is never created.
    const QString missing = tmp.path() + QStringLiteral("/altrove/sito");
    {
        // The braces close db before any load opens the catalog.
        Database db = Database::open(folder + QStringLiteral("/catalog.mdb"));
        db.execute(QStringLiteral("UPDATE generale SET siteonline = ?"), { missing });
    }
    // shop() creates scripts, so removing it makes the default script folder missing too.
    QDir(folder).rmdir(QStringLiteral("scripts"));
    struct Step {
        const char* name;
        QList<MsgResult> answers;
        QStringList asked;
        QString sito, script;
        QStringList boxes;
    };
    const QString q1 = QStringLiteral("La cartella di lavoro \"") + missing
        + QStringLiteral("\" non esiste:\nSi desidera resettarla e utilizzare quella predefinita?");
    const QString q2 = QStringLiteral("La cartella di lavoro \"") + folder
        + QStringLiteral("/scripts\" non esiste:\nSi desidera resettarla e utilizzare quella predefinita?");
    const Step steps[] = {
        // First load: both folders are asked about; No keeps the missing one, Yes resets.
        { "first load", { MsgResult::No, MsgResult::Yes }, { q1, q2 }, missing, folder + QStringLiteral("/scripts"),
          { QString(), QString() } },
        // A reload by a command (CartelleVerificate stays True): nothing is asked.
        { "reload", {}, {}, missing, folder + QStringLiteral("/scripts"), { QString(), QString() } },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        user.clear();
        for (MsgResult r : s.answers)
            user.answer(r);
        // Folders, connection and data sources are reset each step so the load starts afresh,
        // while CartelleVerificate carries over from the first step.
        state.CartellaNegozio = folder;
        state.CartellaSito.clear();
        state.CartellaScript.clear();
        state.DatabaseNegozio.reset();
        for (auto& ds : window.sources)
            ds.close();
        ASSERT_EQ(store->CaricaNegozio(), 1);
        EXPECT_TRUE(user.ok()) << user.report().toStdString();
        EXPECT_EQ(user.messageTexts(), s.asked);
        EXPECT_EQ(state.CartellaSito, s.sito);
        EXPECT_EQ(state.CartellaScript, s.script);
        // The setting boxes are expected to end up empty in both steps, including after the reset.
        EXPECT_EQ(window.txtSetting, s.boxes);
    }
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/scripts"))); // never created
}

TEST_F(StoreTest, TemplateOfTheShop)
{
    struct Case {
        const char* name;
        QString templateName;
        bool silent;
        QStringList entries;
        QStringList messages;
        int modelli, verifiche;
        QString cartella;
    };
    const QString info = QStringLiteral("Per costruire il negozio sarà necessario scegliere un template");
    const QString m1 = QStringLiteral("modello1");
    // "base" holds modello1.htm and "vuoto" only leggimi.txt (see makeProgramFolder), while
    // "manca" does not exist. The modelli and verifiche counts come from the TemplateHooks
    // installed by StoreTest.
    const Case cases[] = {
        { "with page models", QStringLiteral("base"), false, {}, {}, 1, 0, QStringLiteral("template/base") },
        { "name in another case", QStringLiteral("BASE"), false, {}, {}, 1, 0, QStringLiteral("template/base") },
        { "no page models", QStringLiteral("vuoto"), false, { m1 }, { info }, 0, 1, QStringLiteral("template/vuoto") },
        { "no page models, silent reload", QStringLiteral("vuoto"), true, { m1 }, {}, 0, 0,
          QStringLiteral("template/vuoto") },
        { "missing template folder", QStringLiteral("manca"), false, { m1 }, { info }, 0, 1,
          QStringLiteral("template/manca") },
        { "no template", QString(), false, { m1 }, {}, 0, 1, QString() },
        { "no template, silent reload", QString(), true, { m1 }, {}, 0, 0, QString() },
        { "name with a path", QStringLiteral("../base"), false, { m1 },
          { QStringLiteral("Il template \"../base\" indicato dal negozio non è valido: il nome deve essere quello di "
                           "una cartella, senza percorso.") },
          0, 1, QString() },
    };
    const QString folder = shop(QStringLiteral("negozio"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Database db = Database::open(folder + QStringLiteral("/catalog.mdb"));
            db.execute(QStringLiteral("UPDATE generale SET template = ?"), { c.templateName });
        }
        user.clear();
        window.templates.clear();
        // The hooks increment fixture fields, so they are zeroed for each case.
        modelli = verifiche = 0;
        state.CartellaTemplate.clear();
        state.RicaricaSilenziosa = c.silent;
        state.CartellaNegozio = folder;
        ASSERT_EQ(store->CaricaNegozio(), 1);
        // The connection and sources are closed right after the load so the next case's
        // Database::open can write generale.
        state.DatabaseNegozio.reset();
        for (auto& ds : window.sources)
            ds.close();

        EXPECT_EQ(window.templates, c.entries);
        EXPECT_EQ(user.messageTexts(), c.messages);
        EXPECT_EQ(modelli, c.modelli);
        EXPECT_EQ(verifiche, c.verifiche);
        EXPECT_EQ(state.CartellaTemplate, c.cartella);
    }
}

// The main window's load: serverpath.net names the shop, a folder without a shop is offered
// to be replaced.
TEST_F(StoreTest, WindowLoadFromServerPath)
{
    const QString folder = shop(QStringLiteral("negozio"));
    const QString nothing = tmp.path() + QStringLiteral("/vuota");
    // An existing but empty folder, which holds no shop.
    QDir().mkpath(nothing);
    const QString question = QStringLiteral("La cartella '") + nothing
        + QStringLiteral("' non contiene un negozio valido.\nSi desidera aprire un altro negozio?");
    struct Case {
        const char* name;
        QString recorded;   // serverpath.net ("" = no file)
        QList<MsgResult> answers;
        QString chosen;     // folder chooser answer, when asked
        int result;
        QString loaded;
    };
    const Case cases[] = {
        { "recorded shop", folder, {}, {}, 1, folder },
        { "folder without a shop, No", nothing, { MsgResult::No }, {}, 0, QString() },
        { "folder without a shop, Yes", nothing, { MsgResult::Yes }, folder, 2, folder },
        { "folder without a shop, chooser cancelled", nothing, { MsgResult::Yes }, QStringLiteral(""), 0, QString() },
        { "no file: the program folder, which holds no shop", QString(), { MsgResult::No }, {}, 0, QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.DatabaseNegozio.reset();
        for (auto& ds : window.sources)
            ds.close();
        // Removed every case so the no-file case really finds no serverpath.net.
        QFile::remove(program + QStringLiteral("/serverpath.net"));
        if (!c.recorded.isEmpty()) {
            ASSERT_TRUE(ScriviServerPath(program, c.recorded));
        }
        user.clear();
        for (MsgResult r : c.answers)
            user.answer(r);
        if (!c.chosen.isNull())
            user.folder(c.chosen);
        window.results.clear();

        // 2 means the shop the user chose was loaded instead. The last value the window received
        // through loaded() must equal what CaricaFinestra returns.
        EXPECT_EQ(store->CaricaFinestra(), c.result);

        EXPECT_TRUE(user.ok()) << user.report().toStdString();
        EXPECT_EQ(window.results.last(), c.result);
        EXPECT_EQ(state.CartellaNegozio, c.loaded);
        // Any case that answers a box expects the first box to carry the critical icon.
        if (!c.answers.isEmpty()) {
            EXPECT_EQ(user.messages().first().icon, MsgIcon::Critical);
        }
        if (c.recorded == nothing) {
            EXPECT_EQ(user.messageTexts().first(), question);
        }
    }
}
