// The gateway files shipped in the program's new/code, their installation into a shop and the
// script-code steps.
#include "shop/test_store_base.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/filesystem.h"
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

// The program's files of gateway g: its folder's files and its description, by path relative to
// the code folder.
QMap<QString, QByteArray> shippedGateway(const QString& program, const QString& g)
{
    QMap<QString, QByteArray> files;
    const auto shipped = snapshot(program + QStringLiteral("/new/code"));
    for (auto it = shipped.cbegin(); it != shipped.cend(); ++it)
        if (it.key().startsWith(g + QLatin1Char('/')) || it.key() == g + QStringLiteral(".xpg"))
            files.insert(it.key(), it.value());
    return files;
}

// The paths whose bytes differ between two snapshots, one a line ("" when they agree).
std::string differences(const QMap<QString, QByteArray>& actual, const QMap<QString, QByteArray>& expected)
{
    QStringList paths = actual.keys() + expected.keys();
    paths.removeDuplicates();
    std::string out;
    for (const QString& p : std::as_const(paths))
        if (actual.value(p) != expected.value(p) || actual.contains(p) != expected.contains(p))
            out += p.toStdString() + (actual.contains(p) ? expected.contains(p) ? " differs\n" : " unexpected\n" : " missing\n");
    return out;
}

// Entries of the code folder that are not gateways (what an install may leave behind).
QStringList hiddenEntries(const QString& code)
{
    return QDir(code).entryList(QStringList { QStringLiteral(".*") },
                                QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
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

// A gateway whose copy fails at any step is left as it was, with nothing half-copied that would
// make it count as installed, and the next call installs it whole. Sub-folders the shop's folder
// already held stay through both.
TEST_F(StoreTest, InstallaGatewayFailingHalfWayLeavesNoPartialGateway)
{
    struct Case {
        const char* name;
        const char* gateway;
        bool ownSubFolder; // the folder exists and holds only vecchio/nota.txt
        std::function<bool(fs::Op, const QString&, int& seen)> fail;
    };
    const auto inGateway = [](const QString& path, const char* g) { return path.contains(QLatin1String(g)); };
    const Case cases[] = {
        { "second file of the folder", "Paypal", false,
          [&](fs::Op op, const QString& path, int& seen) {
              return op == fs::Op::Open && inGateway(path, "Paypal/") && ++seen == 2;
          } },
        { "second file, folder with a sub-folder", "Banca Sella", true,
          [&](fs::Op op, const QString& path, int& seen) {
              return op == fs::Op::Open && inGateway(path, "Banca Sella") && !path.contains(QLatin1String("vecchio"))
                  && ++seen == 2;
          } },
        { "description", "Cilme", false,
          [](fs::Op op, const QString& path, int&) { return op == fs::Op::Open && path.endsWith(QLatin1String("/Cilme.xpg.mxnew")); } },
        { "folder into place", "Cilme", false,
          [](fs::Op op, const QString& path, int& seen) {
              return op == fs::Op::Rename && path.endsWith(QLatin1String("/code/Cilme")) && ++seen == 1;
          } },
        { "folder into place, folder with a sub-folder", "Cilme", true,
          [](fs::Op op, const QString& path, int& seen) {
              return op == fs::Op::Rename && path.endsWith(QLatin1String("/code/Cilme")) && ++seen == 1;
          } },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString g = QString::fromUtf8(c.gateway);
        const QString folder = shop(QStringLiteral("f") + QString::number(++n));
        const QString code = folder + QStringLiteral("/code");
        QDir(code + QLatin1Char('/') + g).removeRecursively();
        QFile::remove(code + QLatin1Char('/') + g + QStringLiteral(".xpg"));
        const QString own = g + QStringLiteral("/vecchio/nota.txt");
        if (c.ownSubFolder)
            writeBytes(code + QLatin1Char('/') + own, "appunti");
        const auto before = snapshot(code);
        {
            int seen = 0;
            fs::FaultInjection fault([&](fs::Op op, const QString& path) { return c.fail(op, path, seen); });
            InstallaGateway(folder, program);
            EXPECT_EQ(fault.failures(), 1);
        }
        EXPECT_EQ(differences(snapshot(code), before), "");
        EXPECT_EQ(listFiles(code + QLatin1Char('/') + g), QStringList());
        EXPECT_EQ(folderExists(code + QLatin1Char('/') + g), c.ownSubFolder);
        EXPECT_EQ(hiddenEntries(code), QStringList());

        InstallaGateway(folder, program);

        auto expected = before;
        const auto shipped = shippedGateway(program, g);
        for (auto it = shipped.cbegin(); it != shipped.cend(); ++it)
            expected.insert(it.key(), it.value());
        EXPECT_EQ(differences(snapshot(code), expected), "");
        EXPECT_EQ(hiddenEntries(code), QStringList());
    }
}

// What an install stopped half-way (a crash, a power cut) leaves is cleared at the next call: a
// half-built folder is dropped, and a folder moved aside goes back before the gateway is
// installed, so the shop's own sub-folders are not lost.
TEST_F(StoreTest, InstallaGatewayRecoversFromAnInstallStoppedHalfWay)
{
    const QString folder = shop(QStringLiteral("negozio"));
    const QString code = folder + QStringLiteral("/code/");
    for (const char* g : { "Paypal", "Cilme", "Banca Sella" }) {
        QDir(code + QLatin1String(g)).removeRecursively();
        QFile::remove(code + QLatin1String(g) + QStringLiteral(".xpg"));
    }
    writeBytes(code + QStringLiteral(".Paypal.mxpart/conf.ini"), "mezzo");     // copy stopped
    writeBytes(code + QStringLiteral(".Cilme.mxold/vecchio/nota.txt"), "uno"); // stopped between the renames
    writeBytes(code + QStringLiteral(".Banca Sella.mxpart/conf.ini"), "tutto"); // the same, the new folder
    writeBytes(code + QStringLiteral(".Banca Sella.mxold/vecchio/nota.txt"), "due"); // already built aside
    writeBytes(code + QStringLiteral(".Shopla.mxold/vecchio/nota.txt"), "tre"); // stopped after the swap
    const auto before = snapshot(code);

    InstallaGateway(folder, program);

    auto expected = before;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (it.key().startsWith(QLatin1Char('.')))
            expected.remove(it.key());
    expected.insert(QStringLiteral("Cilme/vecchio/nota.txt"), "uno");
    expected.insert(QStringLiteral("Banca Sella/vecchio/nota.txt"), "due");
    for (const char* g : { "Paypal", "Cilme", "Banca Sella" }) {
        const auto shipped = shippedGateway(program, QLatin1String(g));
        for (auto it = shipped.cbegin(); it != shipped.cend(); ++it)
            expected.insert(it.key(), it.value());
    }
    EXPECT_EQ(differences(snapshot(code), expected), "");
    EXPECT_EQ(hiddenEntries(code), QStringList());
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
