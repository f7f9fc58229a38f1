// The remote folder picker: its listing parsers, the relative answer, and the window against
// the scripted fake server (reached through the port of the shop's firewall.net).
#include "common/testutil.h"
#include "platform/scripted_interaction.h"
#include "publish/fakeftp.h"
#include "publish/ftplisting.h"
#include "publish/ui/frmfolderftp.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace mx;
using mx::test::FakeFtpServer;

// folderEntry turns one LIST line into an entry only for folders. A Unix 'd' in either case, or a
// DOS <DIR>, gives picture 1. An 'l' link gives picture 2, named by the text before " -> ". Files
// and "total" lines give nothing. Trailing CRLF and runs of spaces do not reach the name, but
// single spaces inside a name stay, as in "My Site" and "My Docs".
TEST(FtpListing, FolderEntriesOfListingLines)
{
    struct Case {
        const char* line;
        const char* name; // nullptr: no entry
        int picture;
    };
    const Case cases[] = {
        { "drwxr-xr-x 2 web web 512 Jan 1 2004 My Site", "My Site", 1 },
        { "lrwxrwxrwx 1 web web 11 Jan 1 2004 www -> public_html", "www", 2 },
        { "01-15-04 10:30AM <DIR> wwwroot", "wwwroot", 1 },
        { "-rw-r--r-- 1 web web 2048 Jan 1 2004 index.htm", nullptr, 0 },
        { "total 12", nullptr, 0 },
        { "01-15-04 10:30AM 2048 index.htm", nullptr, 0 },
        { "Drwxr-xr-x 2 web web 512 Jan 1 2004 upper", "upper", 1 },
        { "drwxr-xr-x   2 web    web      512 Jan  1  2004   spaced", "spaced", 1 },
        { "drwxr-xr-x 2 web web 512 Jan 1 2004 cgi-bin\r\n", "cgi-bin", 1 },
        { "drwxr-xr-x 2 web 512 Jan 1 2004 one", "one", 1 },                  // seven fields: a one-word name survives
        { "drwxr-xr-x 2 web 512 Jan 1 2004 two words", "words", 1 },          // ... a longer one loses its first word
        { "drwxr-xr-x 2 web web 512 Jan 1 2004 .", ".", 1 },
        { "01-15-04 10:30AM   <DIR>   My Docs\r\n", "My Docs", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto e = folderEntry(QString::fromLatin1(c.line));
        // An ASSERT inside the loop ends the whole test at the first case where presence differs,
        // so later cases are not checked.
        ASSERT_EQ(e.has_value(), c.name != nullptr);
        if (e) {
            EXPECT_EQ(e->name, QString::fromLatin1(c.name));
            EXPECT_EQ(e->picture, c.picture);
        }
    }
}

// The cases give the rule of CartellaRelativa(login, chosen). A folder below the login loses the
// login prefix and its slash. The login itself and an empty choice give an empty string. A folder
// outside, or a login of "", keeps the chosen absolute path. A login of "/" only drops the leading
// slash.
TEST(FtpListing, FolderRelativeToTheLoginFolder)
{
    const char* cases[][3] = {
        { "/home/web", "/home/web/www", "www" },
        { "/home/web", "/home/web", "" },
        { "/home/web", "/var/www", "/var/www" },
        { "/", "/www", "www" },
        { "/", "/", "" },
        { "", "/www", "/www" },
        { "/home/web", "/home/webshop", "/home/webshop" }, // only begins with the same text: outside
        { "/home/web", "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CartellaRelativa(QString::fromLatin1(c[0]), QString::fromLatin1(c[1])), QString::fromLatin1(c[2])) << c[0] << " " << c[1];
}

namespace {

// The fake server gets home /home/web and three folders; adding /home/web/www/shop also gives the
// listing a "www" folder. The shop's firewall.net sets MODE 1 and puts the fake server's port in
// FPRT, which points the window at the local server. Members are destroyed in reverse order, so
// the window goes before the server.
struct Picker {
    FakeFtpServer server;
    mx::test::TempDir shop;
    ScriptedInteraction user;
    std::unique_ptr<frmFolderFTP> win;
    Picker()
    {
        server.setHome(QStringLiteral("/home/web"));
        server.addFolder(QStringLiteral("/home/web/www/shop"));
        server.addFolder(QStringLiteral("/home/web/cgi-bin"));
        server.addFolder(QStringLiteral("/home/web/private"));
        mx::test::writeBytes(shop.file(QStringLiteral("firewall.net")),
                             QStringLiteral("MODE: 1\r\nFPRT: %1\r\nDISC: 1\r\n").arg(server.port()).toLatin1());
        win = std::make_unique<frmFolderFTP>(shop.path());
        // Sets a 2000 ms client timeout.
        win->client().settings().timeoutMs = 2000;
        // Fills the window's host, user and password fields with the local address, the user "web"
        // and the password "segreta".
        win->setFields(QStringLiteral("127.0.0.1"), QStringLiteral("web"), QStringLiteral("segreta"));
        win->show();
    }
    QListWidget* list() { return win->findChild<QListWidget*>(QStringLiteral("lstData")); }
    QString text(const char* name) { return win->findChild<QLineEdit*>(QString::fromLatin1(name))->text(); }
    QStringList items()
    {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i)
            out << list()->item(i)->text();
        return out;
    }
    bool listed(const QString& path)
    {
        // Polls the event loop for up to 5 s until txtPath shows the path and the list holds at
        // least one item. It returns false on timeout, which is why callers wrap it in
        // ASSERT_TRUE.
        return QTest::qWaitFor([&] { return text("txtPath") == path && list()->count() > 0; }, 5000);
    }
    void open(const QString& name)
    {
        // value(0) yields null when no item has exactly that text, which the ASSERT reports with
        // the name.
        QListWidgetItem* it = list()->findItems(name, Qt::MatchExactly).value(0);
        ASSERT_NE(it, nullptr) << name.toStdString();
        // Makes the item current, then emits a click followed by a double click, the same sequence
        // a real double click produces.
        list()->setCurrentItem(it);
        emit list()->itemClicked(it);
        emit list()->itemDoubleClicked(it);
    }
    void click(const char* name) { win->findChild<QPushButton*>(QString::fromLatin1(name))->click(); }
};

} // namespace

TEST(FrmFolderFTP, LogsInListsFoldersAndAnswersRelativeToTheLogin)
{
    Picker p;
    ASSERT_TRUE(p.listed(QStringLiteral("/home/web")));
    // The folders come back in alphabetical order, with "www" present only because of the nested
    // folder added above.
    EXPECT_EQ(p.items(), (QStringList { QStringLiteral("cgi-bin"), QStringLiteral("private"), QStringLiteral("www") }));
    // OK right after the login answers the login folder itself.
    p.click("cmdOK");
    // The reply is ">" followed by the relative folder. Right after login the relative folder is
    // empty, so the reply is just ">".
    EXPECT_EQ(p.win->reply(), QStringLiteral(">"));
    EXPECT_TRUE(p.user.messages().isEmpty());
}

TEST(FrmFolderFTP, WalkingDownAndUpKeepsTheSelection)
{
    Picker p;
    ASSERT_TRUE(p.listed(QStringLiteral("/home/web")));
    p.open(QStringLiteral("www"));
    ASSERT_TRUE(p.listed(QStringLiteral("/home/web/www")));
    EXPECT_EQ(p.items(), QStringList { QStringLiteral("shop") });
    // Entering a folder makes it the selection, a single click selects the clicked child, and
    // cmdUP leaves the selection unchanged.
    EXPECT_EQ(p.text("txtSelFolder"), QStringLiteral("/home/web/www"));
    // A single click selects below the current folder.
    emit p.list()->itemClicked(p.list()->item(0));
    EXPECT_EQ(p.text("txtSelFolder"), QStringLiteral("/home/web/www/shop"));
    p.click("cmdUP");
    ASSERT_TRUE(p.listed(QStringLiteral("/home/web")));
    EXPECT_EQ(p.text("txtSelFolder"), QStringLiteral("/home/web/www/shop"));
    p.click("cmdOK");
    // The reply is ">" + CartellaRelativa("/home/web", "/home/web/www/shop") = ">www/shop".
    EXPECT_EQ(p.win->reply(), QStringLiteral(">www/shop"));
    // The session's log hides the password.
    const QString log = p.win->findChild<QPlainTextEdit*>(QStringLiteral("txtLog"))->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("PASS (hidden)\n")));
    EXPECT_FALSE(log.contains(QStringLiteral("segreta")));
}

TEST(FrmFolderFTP, RootSelectionAndOutsideFolders)
{
    Picker p;
    // The home becomes "/" after the window is made; the wait below shows the login saw "/".
    // Selecting /home relative to "/" answers "home".
    p.server.setHome(QStringLiteral("/"));
    p.server.addFolder(QStringLiteral("/var/www"));
    ASSERT_TRUE(p.listed(QStringLiteral("/")));
    emit p.list()->itemClicked(p.list()->findItems(QStringLiteral("home"), Qt::MatchExactly).value(0));
    EXPECT_EQ(p.text("txtSelFolder"), QStringLiteral("/home"));
    p.click("cmdOK");
    EXPECT_EQ(p.win->reply(), QStringLiteral(">home"));
}

TEST(FrmFolderFTP, RefusedFolderSaysAccessDeniedAndListsTheLastFolderAgain)
{
    Picker p;
    // Only the exact command "CWD private" gets the 550 reply.
    p.server.replyTo(QStringLiteral("CWD private"), QStringLiteral("550 Permission denied"));
    ASSERT_TRUE(p.listed(QStringLiteral("/home/web")));
    p.open(QStringLiteral("www"));
    ASSERT_TRUE(p.listed(QStringLiteral("/home/web/www")));
    p.click("cmdUP");
    ASSERT_TRUE(p.listed(QStringLiteral("/home/web")));
    p.server.clearCommands();
    p.open(QStringLiteral("private"));
    // The denial arrives later through the event loop, so the test waits for the single message.
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.user.messages().size() == 1; }, 5000));
    EXPECT_EQ(p.user.lastMessage().text, QStringLiteral("Accesso negato"));
    EXPECT_EQ(p.user.lastMessage().icon, MsgIcon::Exclamation);
    // After the refusal the window lists /home/web/www, the folder entered before cmdUP, not
    // /home/web.
    ASSERT_TRUE(p.listed(QStringLiteral("/home/web/www")));
    EXPECT_EQ(p.items(), QStringList { QStringLiteral("shop") });
    EXPECT_TRUE(p.win->isVisible());
}

TEST(FrmFolderFTP, FailedLoginClosesWithTheConnectionMessage)
{
    Picker p;
    // PASS gets 530. The window must hide on its own within 5 s, with one message that starts with
    // the connection text, and give no reply.
    p.server.replyTo(QStringLiteral("PASS"), QStringLiteral("530 Login incorrect"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p.win->isVisible(); }, 5000));
    ASSERT_EQ(p.user.messages().size(), 1);
    EXPECT_TRUE(p.user.lastMessage().text.startsWith(QStringLiteral("Impossibile comunicare con l'host specificato:\r\n")));
    EXPECT_EQ(p.win->reply(), QString());
}

TEST(FrmFolderFTP, CancelQuitsWithoutAnAnswer)
{
    Picker p;
    ASSERT_TRUE(p.listed(QStringLiteral("/home/web")));
    // cmdQuit hides the window and drops the client connection before returning. QUIT reaching the
    // server is only awaited, for up to 2 s.
    p.click("cmdQuit");
    EXPECT_FALSE(p.win->isVisible());
    EXPECT_EQ(p.win->reply(), QString());
    EXPECT_FALSE(p.win->client().isConnected());
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.server.commands().contains(QStringLiteral("QUIT")); }, 2000));
}
