// The gateway files shipped in the program's new/code, their installation into a shop and the
// script-code steps.
#include "shop/test_store_base.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include "shop/gatewayfiles.h"

#include <QDirIterator>
#include <QFile>

using namespace mx;
using namespace mx::test;

namespace {

// Every file under folder with its bytes, by relative path.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    const QDir base(folder);
    while (it.hasNext()) {
        const QString p = it.next();
        files.insert(base.relativeFilePath(p), readBytes(p));
    }
    return files;
}

} // namespace

// What the program ships for each gateway: its folder with conf.ini and form.xpg, the first
// description beside it, and every file a script-code step copies.
TEST(GatewayFiles, ShippedLayout)
{
    const QString code = shippedCode();
    EXPECT_EQ(gatewayFolders().size(), 15);
    EXPECT_EQ(listFolders(code).size(), 15);
    for (const QString& g : gatewayFolders()) {
        SCOPED_TRACE(g.toStdString());
        for (const QString& f : { g + QStringLiteral("/conf.ini"), g + QStringLiteral("/form.xpg"),
                                  g + QStringLiteral(".xpg") })
            EXPECT_TRUE(QFile::exists(code + QLatin1Char('/') + f)) << f.toStdString();
        // conf.ini: code-page text with CR LF line ends; every non-empty line is key=value.
        const QByteArray bytes = readBytes(code + QLatin1Char('/') + g + QStringLiteral("/conf.ini"));
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
        for (const QString& line : splitLines(fromCp1252(bytes)))
            EXPECT_TRUE(line.isEmpty() || line.indexOf(QLatin1Char('=')) > 0) << line.toStdString();
    }
    for (const char* f : { "Cilme/newform.xpg", "Bankpass/bpurlms.new", "SysPay/syspay.new", "SysPay/syspayurlms.php",
                           "SysPay/syspayrec.php", "SysPay/syspayback.php", "Omnipay/omniend.new" })
        EXPECT_TRUE(QFile::exists(code + QLatin1Char('/') + QLatin1String(f))) << f;
}

TEST_F(StoreTest, InstallaGatewayAddsOnlyMissingGateways)
{
    struct Case {
        const char* name;
        std::function<void(const QString& code)> damage;
        QStringList restored; // gateways whose folder and description come back
    };
    const Case cases[] = {
        { "complete shop", [](const QString&) {}, {} },
        { "folder deleted",
          [](const QString& c) {
              QDir(c + QStringLiteral("/Paypal")).removeRecursively();
              QFile::remove(c + QStringLiteral("/Paypal.xpg"));
          },
          { QStringLiteral("Paypal") } },
        { "folder empty",
          [](const QString& c) {
              QDir(c + QStringLiteral("/Cilme")).removeRecursively();
              QDir().mkpath(c + QStringLiteral("/Cilme"));
          },
          { QStringLiteral("Cilme") } },
        { "folder with only a sub-folder",
          [](const QString& c) {
              QDir(c + QStringLiteral("/Banca Sella")).removeRecursively();
              QDir().mkpath(c + QStringLiteral("/Banca Sella/vecchio"));
          },
          { QStringLiteral("Banca Sella") } },
        { "folder with one file left", [](const QString& c) { QFile::remove(c + QStringLiteral("/SysPay/form.xpg")); },
          {} },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = shop(QStringLiteral("g") + QString::number(++n));
        const QString code = folder + QStringLiteral("/code");
        c.damage(code);
        // The shop's own descriptions of the gateways it keeps are never replaced.
        for (const QString& g : gatewayFolders())
            if (!c.restored.contains(g) && QFile::exists(code + QLatin1Char('/') + g + QStringLiteral(".xpg")))
                writeBytes(code + QLatin1Char('/') + g + QStringLiteral(".xpg"), "mia descrizione");
        const auto before = snapshot(code);

        InstallaGateway(folder, program);

        auto after = snapshot(code);
        const auto shipped = snapshot(program + QStringLiteral("/new/code"));
        for (const QString& g : c.restored) {
            for (auto it = shipped.cbegin(); it != shipped.cend(); ++it) {
                if (it.key().startsWith(g + QLatin1Char('/')) || it.key() == g + QStringLiteral(".xpg")) {
                    EXPECT_EQ(after.take(it.key()), it.value()) << it.key().toStdString();
                }
            }
        }
        auto unchanged = before;
        for (const QString& g : c.restored)
            unchanged.remove(g + QStringLiteral(".xpg"));
        EXPECT_EQ(after, unchanged);
    }
}

TEST_F(StoreTest, InstallaGatewayWithoutCodeFolderCopiesNothing)
{
    const QString folder = tmp.path() + QStringLiteral("/negozio");
    makeShop(folder, 1002, true, false);
    InstallaGateway(folder, program);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/code")));
}

// The steps replace the shop's copies of their files, except a settings file the user already
// has; a file whose gateway folder is missing is skipped without making the folder.
TEST_F(StoreTest, ScriptCodeStepsReplaceFilesButKeepTheUsersSettings)
{
    const QString folder = shop(QStringLiteral("negozio"));
    const QString code = folder + QStringLiteral("/code/");
    const QString shipped = program + QStringLiteral("/new/code/");
    for (const char* f : { "SysPay.xpg", "SysPay/syspay.new", "SysPay/form.xpg", "Omnipay/omniend.new" })
        writeBytes(code + QLatin1String(f), "old");
    writeBytes(code + QStringLiteral("SysPay/conf.ini"), "mid=12345\r\nrec=1\r\n");
    QDir(code + QStringLiteral("Bankpass")).removeRecursively();

    EXPECT_TRUE(AggiornaFileGateway106(folder, program));
    EXPECT_TRUE(AggiornaFileGateway108(folder, program));

    for (const char* f : { "SysPay.xpg", "SysPay/syspay.new", "SysPay/form.xpg", "Omnipay/omniend.new",
                           "SysPay/syspayurlms.php" })
        EXPECT_EQ(readBytes(code + QLatin1String(f)), readBytes(shipped + QLatin1String(f))) << f;
    EXPECT_EQ(readBytes(code + QStringLiteral("SysPay/conf.ini")), "mid=12345\r\nrec=1\r\n");
    EXPECT_FALSE(QFile::exists(code + QStringLiteral("Bankpass")));

    // A shop without SysPay's settings file gets the program's.
    QFile::remove(code + QStringLiteral("SysPay/conf.ini"));
    EXPECT_TRUE(AggiornaFileGateway108(folder, program));
    EXPECT_EQ(readBytes(code + QStringLiteral("SysPay/conf.ini")), readBytes(shipped + QStringLiteral("SysPay/conf.ini")));
}

// A gateway name read from shop data becomes a path only as one plain folder name.
TEST(GatewayFiles, GatewayNameMustBeOnePlainSegment)
{
    struct Case {
        const char* name;
        bool accepted;
    };
    const Case cases[] = {
        { "Paypal", true },         { "Pagamento anticipato", true }, { "Shoplà", true },
        { "", false },              { ".", false },                   { "..", false },
        { "../Paypal", false },     { "Paypal/..", false },           { "a\\b", false },
        { "C:Paypal", false },      { "/etc", false },                { "tab\there", false },
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        const auto folder = gatewayFolder(QStringLiteral("/negozi/uno"), name);
        EXPECT_EQ(folder.has_value(), c.accepted) << c.name;
        if (folder) {
            EXPECT_EQ(*folder, QStringLiteral("/negozi/uno/code/") + name);
        }
    }
    EXPECT_EQ(gatewayNameRefusal(QStringLiteral("../x")),
              QStringLiteral("Il nome del sistema di pagamento \"../x\" non è valido: deve essere il nome di una "
                             "cartella, senza percorso."));
}
