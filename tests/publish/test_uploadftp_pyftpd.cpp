// UpdateFTP against the loopback pyftpdlib server: both connection modes, ASCII line ends,
// the folder walk, the record across runs, InviaTutti and the publishing filters.
#include "publish/fakeftp_pyftpd.h"
#include "publish/fakeftp_shop.h"
#include "platform/scripted_interaction.h"
#include "publish/uploadftp.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace mx;
using mx::test::PyFtpd;
using mx::test::UploadShop;

namespace {

// Each test gets a fresh shop and uploader. They all share one loopback server, made once per
// suite, and each test has its own remote folder on it.
class PyFtpdUpload : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = new PyFtpd; }
    // Runs after the last test of the suite. It resets the pointer to null so that no later code
    // reaches a deleted server.
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override
    {
        // Asserting here ends the test before any upload if the server never came up.
        ASSERT_TRUE(s_server->ready()) << "the loopback pyftpdlib server did not start";
        // Every test gets its own remote folder below /www.
        m_remote = QStringLiteral("/www/t%1").arg(++s_count);
        QDir(s_server->root()).mkpath(m_remote.mid(1));
        shop.configure(up);
        // The port and timeout are set after configure, so they stand whatever configure put
        // there.
        up.client().settings().port = s_server->port();
        up.client().settings().timeoutMs = 10000;
    }
    bool upload(const QString& remote = {})
    {
        // The log written to is the same numbered log 1 that sent() and the tests read back.
        const bool ok = up.UpdateFTP(QStringLiteral("Aggiornamento cartella del negozio"), shop.site, shop.logPath(1),
                                     QStringLiteral("127.0.0.1"), PyFtpd::user(), PyFtpd::password(),
                                     remote.isEmpty() ? m_remote : remote, true);
        return ok;
    }
    // The files the last run sent (the renames into place), from its log.
    QStringList sent() const
    {
        QStringList out;
        // Log lines end in CR LF. Each RNTO line names a file renamed into place from its
        // temporary name, so "RNTO a.htm" gives "a.htm".
        for (const QString& l : shop.log(1).split(QStringLiteral("\r\n")))
            if (l.startsWith(QStringLiteral("RNTO ")))
                out << l.mid(5);
        return out;
    }
    QByteArray remote(const QString& name) const
    {
        // Reads straight from the server's disk, not over FTP.
        return mx::test::readBytes(s_server->root() + m_remote + QLatin1Char('/') + name);
    }

    static PyFtpd* s_server;
    static int s_count;
    QString m_remote;
    UploadShop shop;
    UploadFtp up;
    ScriptedInteraction user;
};

PyFtpd* PyFtpdUpload::s_server = nullptr;
int PyFtpdUpload::s_count = 0;

// A fixed modification time lets a second run find the files unchanged. A later time, as with
// kT0.addSecs(60), marks a file as changed.
const QDateTime kT0(QDate(2024, 5, 1), QTime(10, 0));

} // namespace

TEST_F(PyFtpdUpload, FolderGoesUpInBothModesWithAsciiLineEnds)
{
    // Each mode uploads into its own subfolder, /p and then /a, so the active pass cannot pass on
    // files the passive one left.
    for (const bool active : { false, true }) {
        SCOPED_TRACE(active ? "active" : "passive");
        up.client().settings().active = active;
        const QString folder = m_remote + (active ? QStringLiteral("/a") : QStringLiteral("/p"));
        QDir(s_server->root()).mkpath(folder.mid(1));
        shop.put(QStringLiteral("index.htm"), "<html>\r\n</html>\r\n", kT0);
        // The explicit length of 10 keeps the bytes after the embedded NUL: 6 + 2 + 2. The
        // expected bytes below show this binary file is sent unchanged, CR LF included.
        shop.put(QStringLiteral("logo.gif"), QByteArray("GIF89a\r\n\x00\x01", 10), kT0);
        shop.put(QStringLiteral("cgi.pl"), "#!/usr/bin/perl\r\nprint 1;\r\n", kT0);
        ASSERT_TRUE(upload(folder)) << user.report().toStdString();
        const QString base = s_server->root() + folder + QLatin1Char('/');
        EXPECT_EQ(mx::test::readBytes(base + QStringLiteral("index.htm")), QByteArray("<html>\r\n</html>\r\n"));
        EXPECT_EQ(mx::test::readBytes(base + QStringLiteral("logo.gif")), QByteArray("GIF89a\r\n\x00\x01", 10));
        // ASCII: CR LF on the wire, the server's own line ends on its disk.
        EXPECT_EQ(mx::test::readBytes(base + QStringLiteral("cgi.pl")), QByteArray("#!/usr/bin/perl\nprint 1;\n"));
        EXPECT_TRUE(QFileInfo(base + QStringLiteral("cgi.pl")).permissions() & QFileDevice::ExeOther);
        EXPECT_EQ(QDir(base).entryList(QDir::Files).size(), 3); // no temporary names left behind
        // Active mode shows up as a PORT command with the loopback address, passive mode as PASV.
        EXPECT_TRUE(shop.log(1).contains(active ? QStringLiteral("PORT 127,0,0,1,") : QStringLiteral("PASV")));
    }
}

TEST_F(PyFtpdUpload, MissingFolderIsWalkedAndMade)
{
    shop.put(QStringLiteral("index.htm"), "x", kT0);
    // The scripted answer agrees to make the folder when asked about the missing one.
    user.answer(MsgResult::Yes, QStringLiteral("non è presente sul server"));
    const QString target = m_remote + QStringLiteral("/shop");
    ASSERT_TRUE(upload(target)) << user.report().toStdString();
    QStringList cwd;
    for (const QString& l : shop.log(1).split(QStringLiteral("\r\n")))
        if (l.startsWith(QStringLiteral("CWD ")) || l.startsWith(QStringLiteral("MKD ")))
            cwd << l;
    // The first CWD is to a target that SetUp did not make. The walk then goes down from / one
    // level at a time, makes the last level, and goes back to the full path.
    EXPECT_EQ(cwd, (QStringList { QStringLiteral("CWD ") + target, QStringLiteral("CWD /"),
                                  QStringLiteral("CWD /www"), QStringLiteral("CWD ") + m_remote, QStringLiteral("CWD ") + target,
                                  QStringLiteral("MKD shop"), QStringLiteral("CWD shop"), QStringLiteral("CWD ") + target }));
    EXPECT_EQ(mx::test::readBytes(s_server->root() + target + QStringLiteral("/index.htm")), QByteArray("x"));
}

TEST_F(PyFtpdUpload, SecondRunSendsOnlyWhatChanged)
{
    shop.put(QStringLiteral("a.htm"), "a", kT0);
    shop.put(QStringLiteral("b.htm"), "b", kT0);
    shop.put(QStringLiteral("c.css"), "c", kT0);
    ASSERT_TRUE(upload());
    EXPECT_EQ(sent(), (QStringList { QStringLiteral("a.htm"), QStringLiteral("b.htm"), QStringLiteral("c.css") }));
    ASSERT_TRUE(upload());
    EXPECT_EQ(sent(), QStringList());
    // Only the content and the time differ from the record, so b.htm alone goes again.
    shop.put(QStringLiteral("b.htm"), "b2", kT0.addSecs(60));
    ASSERT_TRUE(upload());
    EXPECT_EQ(sent(), QStringList { QStringLiteral("b.htm") });
    EXPECT_EQ(remote(QStringLiteral("b.htm")), QByteArray("b2"));
    // InviaTutti sends every file whatever the record says.
    up.options().InviaTutti = true;
    ASSERT_TRUE(upload());
    EXPECT_EQ(sent(), (QStringList { QStringLiteral("a.htm"), QStringLiteral("b.htm"), QStringLiteral("c.css") }));
    EXPECT_TRUE(user.messages().isEmpty());
}

TEST_F(PyFtpdUpload, ShopAndTypeFiltersLeaveFilesBehind)
{
    shop.put(QStringLiteral("index.htm"), "i", kT0);
    shop.put(QStringLiteral("leftover.htm"), "l", kT0);
    shop.put(QStringLiteral("logo.gif"), "g", kT0);
    up.options().SoloNegozio = true;
    // The list is uppercased whole, with each path behind a "#" and "##" at its end. LOGO.GIF
    // still matching logo.gif shows the comparison ignores case, and leftover.htm, missing from
    // the list, stays behind.
    up.options().mxFiles = (QStringLiteral("#") + shop.site + QStringLiteral("/index.htm#") + shop.site + QStringLiteral("/LOGO.GIF##")).toUpper();
    ASSERT_TRUE(upload());
    EXPECT_EQ(sent(), (QStringList { QStringLiteral("index.htm"), QStringLiteral("logo.gif") }));
    up.options().SoloNegozio = false;
    // Only .gif passes the extension list. InviaTutti makes logo.gif go again even though the
    // record already holds it.
    up.options().EstensioniOK = QStringLiteral(".gif.jpg.png.");
    up.options().InviaTutti = true;
    ASSERT_TRUE(upload());
    EXPECT_EQ(sent(), QStringList { QStringLiteral("logo.gif") });
    EXPECT_FALSE(QFile::exists(s_server->root() + m_remote + QStringLiteral("/leftover.htm")));
}
