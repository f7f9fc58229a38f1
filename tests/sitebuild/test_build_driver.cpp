// Whole builds of the fixture shop: the five endings with their messages, the cancel, and what
// a completed build leaves for publishing.
#include "build_fixture.h"

#include "sitebuild/buildmessages.h"
#include "sitebuild/workfolders.h"
#include "catalogue/language.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/filesystem.h"
#include "platform/pump.h"

#include <QDir>
#include <cerrno>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace mx::test {
namespace {

// The two closing sentences shared by the merge-failure message, the general error message and the
// out-of-memory message; each test builds its expected text as its own prefix, then the site
// folder in quotes, then "'\r", then these.
const QString kMergeSentences = QStringLiteral(
    "potrebbe essere corrotto: evitare di trasferirne il contenuto online.\r"
    "Risolvere il problema, ricostruire il negozio e solo successivamente aggiornare il sito.\r");

// Helpers over the build fixture for reading what a build leaves behind (marker files, the stored
// token) and the exact message texts the tests expect.
class BuildDriver : public BuildFixture {
protected:
    // Every "*.sc" file in the site folder; after a completed build the tests expect exactly one,
    // named after the stored token.
    QStringList markers() const { return listFiles(m_state.CartellaSito, QStringLiteral("*.sc")); }
    // The build token as stored in the settings table's db_security column; the tests compare it
    // with the marker's name and check whether a build changed it.
    QString storedToken() { return shopDb().scalar(QStringLiteral("SELECT db_security FROM generale")).toString(); }
    // The exact text for a work folder that does not exist, with the folder path between quotes
    // and "\r\n" after the colon; the tests use it for both the site folder and the script folder.
    static QString missingFolderText(const QString& folder)
    {
        return QStringLiteral("La cartella di lavoro '") + folder
            + QStringLiteral("' non esiste: \r\nselezionare un'altra cartella (oppure resettare le cartelle di "
                             "lavoro) e ripetere l'operazione");
    }
    // The only message shown, with its icon.
    Message onlyMessage() const
    {
        // The expectation fails on zero messages or on more than one, but the method still returns
        // a value (a default Message when empty, else the first), so the caller's own checks run
        // and report too.
        const QList<Message> m = m_user->messages();
        EXPECT_EQ(m.size(), 1);
        return m.isEmpty() ? Message() : m.first();
    }
};

TEST_F(BuildDriver, CompletedBuildLeavesListMarkerAndToken)
{
    // A work file gives the last step something to copy into the site folder and put on the upload
    // list.
    writeBytes(shopFile(QStringLiteral("work/logo.jpg")), QByteArray("jpeg"));
    ASSERT_EQ(build(), BuildEnd::Completed);

    const Message m = onlyMessage();
    EXPECT_EQ(m.text, QStringLiteral("Creazione del negozio terminata. Aggiornare il sito per rendere effettive le modifiche."));
    EXPECT_EQ(m.icon, MsgIcon::Information);

    // The list: one line, the tag database first, every path followed by "#".
    const QString list = uploadList();
    const QString site = m_state.CartellaSito;
    EXPECT_TRUE(list.startsWith(QStringLiteral("#") + shopFile(QStringLiteral("source.mdb")) + QStringLiteral("#")));
    EXPECT_TRUE(list.endsWith(QStringLiteral("#") + site + QStringLiteral("/mrcx_italiano.gif#"))) << list.toStdString();
    EXPECT_FALSE(list.contains(QLatin1Char('\n')) || list.contains(QLatin1Char('\r')));
    // Each entry must be found at or after the position of the one before, so the loop checks
    // their order; a missing entry gives -1, which fails the GE check.
    qsizetype at = 0;
    for (const QString& entry : {QStringLiteral("/shopmenu.xml#"), QStringLiteral("/db.sql#"),
                                 QStringLiteral("/dbdel.sql#"), QStringLiteral("/logo.jpg#"),
                                 QStringLiteral("/mrcx_italiano.gif#")}) {
        const qsizetype found = list.indexOf(QStringLiteral("#") + site + entry, at);
        EXPECT_GE(found, at) << entry.toStdString();
        at = found;
    }
    // The work file and the language flag reach the site folder with their bytes unchanged.
    EXPECT_EQ(readBytes(siteFile(QStringLiteral("logo.jpg"))), QByteArray("jpeg"));
    EXPECT_EQ(readBytes(siteFile(QStringLiteral("mrcx_italiano.gif"))), QByteArray("GIF89a-italiano"));

    // Marker and token agree; the pool is gone.
    const QString token = storedToken();
    // The token must be exactly twenty lowercase letters, anchored at both ends.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-z]{20}$")).match(token).hasMatch()) << token.toStdString();
    EXPECT_EQ(markers(), QStringList{token + QStringLiteral(".sc")});
    // Here the single marker holds " 1 \r\n"; the two-language second build below expects " 2
    // \r\n".
    EXPECT_EQ(readBytes(siteFile(token + QStringLiteral(".sc"))), QByteArray(" 1 \r\n"));
    // The tmp folder is removed on completion; the cancel test expects it to remain.
    EXPECT_FALSE(QDir(shopFile(QStringLiteral("tmp"))).exists());
    EXPECT_EQ(m_view.hidden, 1);
    // The view is hidden once, and the progress ends at the range's maximum.
    EXPECT_EQ(m_view.value, m_view.maximum);
}

// Links in the shop's work folder (to a private file outside the shop, to a folder outside it,
// to itself) are neither copied into the site nor put on the upload list; each is named in the
// log.
TEST_F(BuildDriver, LinksInTheWorkFolderAreNeitherBuiltNorListed)
{
    // A folder outside the shop; its file is made owner-only so the link points at a private file.
    TempDir outside;
    writeBytes(outside.file(QStringLiteral("segreto.txt")), QByteArray("segreto"));
    QFile::setPermissions(outside.file(QStringLiteral("segreto.txt")), QFile::ReadOwner | QFile::WriteOwner);
    writeBytes(shopFile(QStringLiteral("work/logo.jpg")), QByteArray("jpeg"));
    // Three links: to a file outside the shop, to a folder outside it, and "giro", whose target is
    // its own path, a link that loops on itself.
    const QList<std::pair<QString, QString>> links { { QStringLiteral("banner.gif"), outside.file(QStringLiteral("segreto.txt")) },
                                                     { QStringLiteral("fuori"), outside.path() },
                                                     { QStringLiteral("giro"), shopFile(QStringLiteral("work/giro")) } };
    QStringList expected;
    for (const auto& [name, target] : links) {
        ASSERT_TRUE(makeSymlink(target, shopFile(QStringLiteral("work/") + name)));
        // The expected log line for each link comes from SkippedLog itself, so the test checks
        // which paths are logged and leaves the wording to the log.
        expected << SkippedLog::lineFor(shopFile(QStringLiteral("work/") + name));
    }
    expected.sort();

    // The log is opened before the build and read after it.
    SkippedLog log;
    ASSERT_EQ(build(), BuildEnd::Completed);
    EXPECT_EQ(readBytes(siteFile(QStringLiteral("logo.jpg"))), QByteArray("jpeg"));
    const QString list = uploadList();
    EXPECT_TRUE(list.contains(QStringLiteral("/logo.jpg#")));
    for (const auto& [name, target] : links) {
        // QFileInfo::exists follows links and is false for a dangling one, so isSymLink is also
        // checked: the site must hold neither a copy nor the link.
        EXPECT_FALSE(QFileInfo::exists(siteFile(name)) || QFileInfo(siteFile(name)).isSymLink()) << name.toStdString();
        EXPECT_FALSE(list.contains(QLatin1Char('/') + name + QLatin1Char('#'))) << name.toStdString();
    }
    EXPECT_EQ(log.lines(), expected);
}

TEST_F(BuildDriver, SecondBuildDrawsNewTokenAndReplacesMarker)
{
    // With two languages the list must hold each language's menu and SQL files.
    useTwoLanguages();
    ASSERT_EQ(build(), BuildEnd::Completed);
    const QString first = storedToken();
    ASSERT_EQ(build(), BuildEnd::Completed);
    const QString second = storedToken();
    // Each build draws a new token.
    EXPECT_NE(first, second);
    // Only the new marker is left: the first build's marker has been removed.
    EXPECT_EQ(markers(), QStringList{second + QStringLiteral(".sc")});
    EXPECT_EQ(readBytes(siteFile(second + QStringLiteral(".sc"))), QByteArray(" 2 \r\n"));
    // Both languages' menus and SQL names, language 1 first.
    const QString list = uploadList();
    const QString site = m_state.CartellaSito;
    // Language 1's files come first: its dbdel.sql is listed before language 2's menu, and that
    // menu before language 2's db_l2.sql.
    EXPECT_LT(list.indexOf(site + QStringLiteral("/dbdel.sql#")), list.indexOf(site + QStringLiteral("/shopmenu_l2.xml#")));
    EXPECT_LT(list.indexOf(site + QStringLiteral("/shopmenu_l2.xml#")), list.indexOf(site + QStringLiteral("/db_l2.sql#")));
    EXPECT_TRUE(list.contains(site + QStringLiteral("/dbdel_l2.sql#")));
}

TEST_F(BuildDriver, MissingModulesLeaveThePreviousBuildUntouched)
{
    // Two languages are chosen, and LeggiLingue reloads them into the shop state so the build sees
    // them; the expected message names only tedesco, so only that module is missing.
    shopDb().execute(QStringLiteral("UPDATE lingue SET lingua2 = 'tedesco', lingua3 = 'inglese'"));
    LeggiLingue(shopDb(), m_state);
    // A previous upload list, marker and token are set up so the test can show this ending changes
    // none of them.
    writeBytes(shopFile(QStringLiteral("mxftp.dat")), QByteArray("#old#"));
    writeBytes(siteFile(QStringLiteral("oldtoken.sc")), QByteArray(" 1 \r\n"));
    const QString before = storedToken();

    EXPECT_EQ(build(), BuildEnd::MissingModules);
    const Message m = onlyMessage();
    EXPECT_EQ(m.text, QStringLiteral("I seguenti moduli linguistici non sono stati trovati:\r\n\r\ntedesco\r\n\r\n"
                                     "Per costruire il negozio è necessario installare i moduli linguistici mancanti,\r\n"
                                     "oppure cambiare le lingue selezionate (menu \"File/Configura lingue\")"));
    EXPECT_EQ(m.icon, MsgIcon::Exclamation);
    EXPECT_EQ(readBytes(shopFile(QStringLiteral("mxftp.dat"))), QByteArray("#old#"));
    EXPECT_EQ(markers(), QStringList{QStringLiteral("oldtoken.sc")});
    EXPECT_EQ(storedToken(), before);
    // The view is hidden even when the build stops before making any page.
    EXPECT_EQ(m_view.hidden, 1);
}

TEST_F(BuildDriver, CatalogueValueStopsWithItsOwnMessageNotTheTemplateHint)
{
    // Two departments sharing a page name would overwrite each other's pages.
    shopDb().execute(QStringLiteral("UPDATE categorie SET pagina = 'cat001' WHERE ID = 'cat003'"));
    // This ending reports UnexpectedError, but its message names the duplicate page and carries
    // neither the general error text nor the template hint.
    EXPECT_EQ(build(), BuildEnd::UnexpectedError);
    const Message m = onlyMessage();
    EXPECT_TRUE(m.text.startsWith(QStringLiteral("I reparti "))) << m.text.toStdString();
    EXPECT_TRUE(m.text.contains(QStringLiteral("hanno lo stesso nome di pagina 'cat001'"))) << m.text.toStdString();
    EXPECT_FALSE(m.text.contains(QStringLiteral("template"))) << m.text.toStdString();
    EXPECT_FALSE(m.text.contains(QStringLiteral("errore imprevisto"))) << m.text.toStdString();
    EXPECT_FALSE(uploadList().endsWith(QStringLiteral("##")));
}

TEST_F(BuildDriver, MissingSiteFolderStopsBeforeTheList)
{
    // With the site folder removed the build stops before it writes any upload list, so no
    // mxftp.dat exists afterwards.
    const QString folder = shopFile(QStringLiteral("online"));
    QDir(folder).removeRecursively();
    EXPECT_EQ(build(), BuildEnd::MissingWorkFolder);
    EXPECT_EQ(onlyMessage().text, missingFolderText(folder));
    EXPECT_FALSE(fileExists(shopFile(QStringLiteral("mxftp.dat"))));
}

TEST_F(BuildDriver, MissingScriptFolderLeavesTheListWithTheTagDatabaseOnly)
{
    const QString folder = shopFile(QStringLiteral("scripts"));
    QDir(folder).removeRecursively();
    EXPECT_EQ(build(), BuildEnd::MissingWorkFolder);
    EXPECT_EQ(onlyMessage().text, missingFolderText(folder));
    // The list holds only the tag database, with no "#" after it, so it is not closed.
    EXPECT_EQ(uploadList(), QStringLiteral("#") + shopFile(QStringLiteral("source.mdb")));
    // Marker and token were written together; the site folder's test file is gone.
    EXPECT_EQ(markers(), QStringList{storedToken() + QStringLiteral(".sc")});
    EXPECT_TRUE(listFiles(m_state.CartellaSito, QStringLiteral("search*.csv")).isEmpty());
}

TEST_F(BuildDriver, MergeFailureStopsAfterTheExpandersMessage)
{
    // A page of the fixture's "mini" template is replaced by one whose tag makes the merge fail.
    writeBytes(m_program + QStringLiteral("/template/mini/modello1.htm"), QByteArray("<html><<1-titolo>></html>\r\n"));
    EXPECT_EQ(build(), BuildEnd::MergeFailure);
    const QStringList texts = m_user->messageTexts();
    // Two messages: the first comes from the expander and quotes "<MX_START>", the second warns
    // about the site folder's content.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("<MX_START>")));
    EXPECT_EQ(texts[1], QStringLiteral("In seguito agli errori verificatisi, il contenuto della cartella '")
                            + m_state.CartellaSito + QStringLiteral("'\r") + kMergeSentences);
    EXPECT_EQ(m_user->messages()[1].icon, MsgIcon::Exclamation);
    // The menu is listed before any page is merged, so the list stops after shopmenu.xml with no
    // closing "#".
    EXPECT_EQ(uploadList(), QStringLiteral("#") + shopFile(QStringLiteral("source.mdb")) + QStringLiteral("#")
                                + siteFile(QStringLiteral("shopmenu.xml")));
    EXPECT_EQ(m_view.hidden, 1);
}

TEST_F(BuildDriver, UnexpectedErrorStopsWithTheGeneralMessage)
{
    {
        // The column is dropped inside its own block, so the database handle is gone before the
        // build opens the file.
        Database empty = Database::open(shopFile(QStringLiteral("source.new")));
        empty.execute(QStringLiteral("ALTER TABLE categoria DROP COLUMN rifiuto"));
    }
    EXPECT_EQ(build(), BuildEnd::UnexpectedError);
    const Message m = onlyMessage();
    EXPECT_TRUE(m.text.startsWith(QStringLiteral("Si è verificato un errore imprevisto:\r\n3265 "))) << m.text.toStdString();
    // The general message adds the template hint and the site folder warning after the error
    // itself.
    EXPECT_TRUE(m.text.contains(QStringLiteral("\r\n\r\nE' possibile che il template utilizzato contenga errori di "
                                               "progettazione: provare ad utilizzare un altro template.\r\n\r\n"
                                               "In seguito agli errori verificatisi, il contenuto della cartella '")
                                + m_state.CartellaSito + QStringLiteral("'\r") + kMergeSentences));
    EXPECT_EQ(m.icon, MsgIcon::Exclamation);
    // A list with no closing "#" marks the build as unfinished.
    EXPECT_FALSE(uploadList().endsWith(QLatin1Char('#')));
    EXPECT_EQ(m_view.hidden, 1);
}

// Failures that are not the template's say what they are, and where: a full disk with the
// file that could not be written, a work folder that exists but takes no file, a damaged
// archive of the shop. None blames the template.
TEST_F(BuildDriver, FullDiskLockedFolderAndDamagedArchiveSayWhatHappened)
{
    const QString site = m_state.CartellaSito;
    {
        SCOPED_TRACE("full disk");
        // Only writes of site files whose names begin with "index" fail, with ENOSPC; the
        // injection lasts until the block ends.
        fs::FaultInjection full([&](fs::Op op, const QString& path) {
            return op == fs::Op::Write && path.startsWith(site + QStringLiteral("/index"));
        }, ENOSPC);
        EXPECT_EQ(build(), BuildEnd::UnexpectedError);
        const Message m = onlyMessage();
        EXPECT_TRUE(m.text.startsWith(QStringLiteral("Il disco è pieno: impossibile scrivere il file ") + site + QStringLiteral("/index")))
            << m.text.toStdString();
        EXPECT_TRUE(m.text.contains(QStringLiteral("Liberare spazio sul disco e ricostruire il negozio.")));
        EXPECT_FALSE(m.text.contains(QStringLiteral("template"))) << m.text.toStdString();
        EXPECT_FALSE(m.text.contains(QStringLiteral("errore imprevisto")));
    }
    {
        SCOPED_TRACE("folder that takes no file");
        // A new scripted user for each case, so onlyMessage sees only this case's messages.
        m_user = std::make_unique<ScriptedInteraction>();
        // Every operation under the site folder's "search" files fails with EACCES; the build ends
        // as MissingWorkFolder, yet its message says the folder takes no file and not that it is
        // missing.
        fs::FaultInjection locked([&](fs::Op, const QString& path) {
            return path.startsWith(site + QStringLiteral("/search"));
        }, EACCES);
        EXPECT_EQ(build(), BuildEnd::MissingWorkFolder);
        const Message m = onlyMessage();
        EXPECT_TRUE(m.text.startsWith(QStringLiteral("Non è possibile scrivere nella cartella di lavoro '") + site + QStringLiteral("' ("))) << m.text.toStdString();
        EXPECT_FALSE(m.text.contains(QStringLiteral("non esiste")));
    }
    {
        SCOPED_TRACE("damaged archive");
        m_user = std::make_unique<ScriptedInteraction>();
        // The empty staging database every build starts from, its pages after the first spoilt.
        QByteArray bytes = readBytes(shopFile(QStringLiteral("new.mdb")));
        // The file must be longer than two 4096-byte blocks, so the spoilt part below covers at
        // least one whole page.
        ASSERT_GT(bytes.size(), 8192);
        // The first 4096 bytes are kept and every later byte is overwritten with one fixed value.
        for (qsizetype i = 4096; i < bytes.size(); ++i)
            bytes[i] = char(0xA5);
        writeBytes(shopFile(QStringLiteral("new.mdb")), bytes);
        EXPECT_EQ(build(), BuildEnd::UnexpectedError);
        const Message m = onlyMessage();
        EXPECT_TRUE(m.text.startsWith(QStringLiteral("Un archivio del negozio nella cartella '") + m_shopDir
                                      + QStringLiteral("' è danneggiato (")))
            << m.text.toStdString();
        EXPECT_FALSE(m.text.contains(QStringLiteral("template"))) << m.text.toStdString();
    }
}

TEST_F(BuildDriver, CancelAtAnItemLeavesListWithoutClosingMarkAndNoMessage)
{
    // Departments in build order: cat001 (one item), cat003 (two items), cat002.
    BuildSession session(m_state, m_generale, &m_view, m_program);
    // The hook cancels when the latest caption reaches the second item, which is the first item of
    // cat003; cat001 is complete by then, so its page is the last one listed.
    setPumpHook([&] {
        if (!m_view.captions.isEmpty() && m_view.captions.last().contains(QStringLiteral("Articoli 2/")))
            session.cancelFlag().cancel();
    });
    const BuildEnd end = session.MakePages();
    // The hook is cleared so later pumps in the test do not cancel anything.
    setPumpHook({});

    EXPECT_EQ(end, BuildEnd::Cancelled);
    EXPECT_TRUE(m_user->messages().isEmpty());
    EXPECT_EQ(uploadList(), QStringLiteral("#") + shopFile(QStringLiteral("source.mdb")) + QStringLiteral("#")
                                + siteFile(QStringLiteral("shopmenu.xml")) + QStringLiteral("#")
                                + siteFile(QStringLiteral("cat001.php")));
    // A cancelled build leaves the view showing, shows no message and keeps the tmp folder.
    EXPECT_EQ(m_view.hidden, 0);
    EXPECT_TRUE(QDir(shopFile(QStringLiteral("tmp"))).exists());
}

// A work file or a language flag that cannot be copied to the site folder in the last step
// ends the build with the general error, not with "Completed": the list has no closing "#",
// so the build cannot be published as if the file were there.
TEST_F(BuildDriver, FailedCopyInTheLastStepIsTheBuildsFailure)
{
    writeBytes(shopFile(QStringLiteral("work/logo.jpg")), QByteArray("jpeg"));
    // The same fault is tried for a work file and for a language flag, each with a fresh user.
    for (const char* name : {"logo.jpg", "mrcx_italiano.gif"}) {
        SCOPED_TRACE(name);
        m_user = std::make_unique<ScriptedInteraction>();
        const QString target = siteFile(QString::fromLatin1(name));
        // The target is removed first, so its absence afterwards shows the copy did not happen.
        QFile::remove(target);
        // Only the rename onto the target fails; failures() == 1 shows the copy reached that
        // rename exactly once.
        fs::FaultInjection fault([&](fs::Op op, const QString& path) { return op == fs::Op::Rename && path == target; });
        EXPECT_EQ(build(), BuildEnd::UnexpectedError);
        EXPECT_EQ(fault.failures(), 1);
        const Message m = onlyMessage();
        EXPECT_TRUE(m.text.startsWith(QStringLiteral("Si è verificato un errore imprevisto:\r\n75 Errore di accesso al percorso/file: ")
                                      + target + QStringLiteral("\r\n")))
            << m.text.toStdString();
        EXPECT_EQ(m.icon, MsgIcon::Exclamation);
        const QString list = uploadList();
        EXPECT_FALSE(list.endsWith(QLatin1Char('#'))) << list.toStdString();
        EXPECT_FALSE(list.contains(target)) << list.toStdString();
        EXPECT_FALSE(fileExists(target));
    }
}

// The new marker and token are written before the previous markers go: when the token cannot
// be stored, the previous build's marker and token stay, and so does its upload list.
TEST_F(BuildDriver, TokenThatCannotBeStoredLeavesThePreviousMarker)
{
    ASSERT_EQ(build(), BuildEnd::Completed);
    const QString before = storedToken();
    const QByteArray list = readBytes(shopFile(QStringLiteral("mxftp.dat")));
    // The trigger aborts any UPDATE of db_security, so the second build cannot store its new
    // token.
    shopDb().execute(QStringLiteral("CREATE TRIGGER refuse_token BEFORE UPDATE OF db_security ON generale "
                                    "BEGIN SELECT RAISE(ABORT, 'db_security refused'); END"));
    m_user = std::make_unique<ScriptedInteraction>();

    EXPECT_EQ(build(), BuildEnd::UnexpectedError);
    EXPECT_TRUE(onlyMessage().text.startsWith(QStringLiteral("Si è verificato un errore imprevisto:"))) << onlyMessage().text.toStdString();
    // The previous token, its marker and its upload list all stay as the first build left them.
    EXPECT_EQ(storedToken(), before);
    EXPECT_EQ(markers(), QStringList{before + QStringLiteral(".sc")});
    EXPECT_EQ(readBytes(shopFile(QStringLiteral("mxftp.dat"))), list);
}

TEST_F(BuildDriver, WorkFolderInsideTheShopIsRefusedBeforeAnythingIsDeleted)
{
    // Each folder lies inside the shop; keep.sc is made to look like a marker, and it survives
    // only if the build refuses the folder before deleting anything in it.
    for (const char* inside : {"work", "db/site", "tmp", "code"}) {
        SCOPED_TRACE(inside);
        m_user = std::make_unique<ScriptedInteraction>();
        const QString folder = shopFile(QString::fromLatin1(inside));
        QDir().mkpath(folder);
        writeBytes(folder + QStringLiteral("/keep.sc"), QByteArray("x"));
        m_state.CartellaSito = folder;
        EXPECT_EQ(build(), BuildEnd::RefusedFolder);
        EXPECT_TRUE(onlyMessage().text.startsWith(QStringLiteral("La cartella di lavoro '") + folder + QLatin1Char('\'')));
        EXPECT_TRUE(fileExists(folder + QStringLiteral("/keep.sc")));
        // No upload list is written for a refused folder.
        EXPECT_FALSE(fileExists(shopFile(QStringLiteral("mxftp.dat"))));
    }
}

TEST(WorkFolders, FoldersTheBuildRefuses)
{
    // Each case is a shop folder, a site folder and whether the build refuses it, with "/p" as the
    // program folder; the folders are compared by path component, so "/s/workshop" passes even
    // though "/s/work" is refused.
    const struct {
        const char* shop;
        const char* site;
        bool refused;
    } cases[] = {
        {"/p", "/p/online", false},      // the demo shop keeps its folders in the program folder
        {"/s", "/s/online", false},
        {"/s", "/elsewhere/site", false},
        {"/s", "/p/online", true},       // inside the program folder, not in the shop's own
        {"/s", "/p", true},
        {"/p", "/p", true},
        {"/p", "/p/template/mini", true},
        {"/p", "/p/languages", true},
        {"/s", "/s", true},
        {"/s", "/s/work", true},
        {"/s", "/s/work/pictures", true},
        {"/s", "/s/db", true},
        {"/s", "/s/tmp/1", true},
        {"/s", "/s/code", true},
        {"/s", "/s/workshop", false},    // a name that only starts like work
    };
    for (const auto& c : cases) {
        ShopState shop;
        shop.CartellaNegozio = QString::fromLatin1(c.shop);
        shop.CartellaSito = QString::fromLatin1(c.site);
        // The script folder is placed outside both the shop and the program folder, so only the
        // site folder decides the result.
        shop.CartellaScript = QStringLiteral("/elsewhere/scripts");
        EXPECT_EQ(refusedWorkFolder(shop, QStringLiteral("/p")).has_value(), c.refused) << c.shop << " " << c.site;
        // The script folder is held to the same rule.
        std::swap(shop.CartellaSito, shop.CartellaScript);
        EXPECT_EQ(refusedWorkFolder(shop, QStringLiteral("/p")).has_value(), c.refused) << c.shop << " " << c.site;
    }
}

TEST(BuildMessages, ProgressCaptionAndOutOfStringSpace)
{
    // The arguments run language, item, department, item total, department total: (2, 40, 3, 150,
    // 12) gives "Lingua 2: Reparti 3/12 Articoli 40/150".
    EXPECT_EQ(progressCaption(2, 40, 3, 150, 12), QStringLiteral("Lingua 2: Reparti 3/12 Articoli 40/150"));
    // An out-of-memory error is turned into the too-many-items advice, followed by the site folder
    // warning for "/s".
    const QString text = unexpectedErrorMessage(std::make_exception_ptr(std::bad_alloc()), QStringLiteral("/s"));
    EXPECT_EQ(text, QStringLiteral("Una o più pagine dei reparti contengono troppi articoli:\r\n"
                                   "impostare un valore più basso (e diverso da zero) nel campo\r\n"
                                   "\"Max articoli/pagina\" nella scheda \"Reparti\"\r\n\r\n"
                                   "In seguito agli errori verificatisi, il contenuto della cartella '/s'\r")
                        + kMergeSentences);
}

} // namespace
} // namespace mx::test
