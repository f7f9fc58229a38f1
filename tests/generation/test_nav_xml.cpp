// The XML department menu: the file of the fixture shop in two languages (golden, and valid
// against its own declaration), the edge cases of its items, and when the file is written.
#include "generation/navigation_xml.h"
#include "test_nav_support.h"

#include "platform/codepage.h"
#include "platform/settings.h"

#include <QDateTime>
#include <QProcess>
#include <QStandardPaths>

using namespace mx;
using namespace mx::test;

namespace {

// The head every menu file starts with, including the declaration that lets xmllint --valid check
// the document against its own DTD.
const char* const kHead =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n"
    "<!DOCTYPE shopmenu [\r\n"
    "  <!ELEMENT shopmenu (submenu*)>\r\n"
    "  <!ELEMENT submenu (menuitem*)>\r\n"
    "  <!ELEMENT menuitem (image*, title*, link*, submenu*)>\r\n"
    "  <!ELEMENT title (#PCDATA)>\r\n"
    "  <!ELEMENT image (#PCDATA)>\r\n"
    "  <!ELEMENT link (#PCDATA)>\r\n"
    "]>\r\n"
    "<shopmenu>\r\n";

// xmllint --valid --noout on the file; "" when it passes, else its complaint.
QString xmllintValid(const QString& path)
{
    // A missing tool returns a non-empty text, so the check fails instead of being skipped without
    // notice.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (tool.isEmpty())
        return QStringLiteral("xmllint is not installed");
    QProcess p;
    // stderr is merged into stdout so that xmllint's complaints appear in the returned text.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool, { QStringLiteral("--valid"), QStringLiteral("--noout"), path });
    // waitForFinished stops waiting after 30000 ms; a run that takes longer counts as a failure.
    if (!p.waitForFinished(30000))
        return QStringLiteral("xmllint did not finish");
    return p.exitCode() == 0 ? QString() : QString::fromLocal8Bit(p.readAll()) + QStringLiteral(" (exit %1)").arg(p.exitCode());
}

} // namespace

TEST(XmlMenu, FixtureShopMenusMatchTheirGoldenFilesAndAreValid)
{
    TempDir dir;
    Database db = navigationShop(dir);
    for (const char* lingua : { "", "_l2" }) {
        SCOPED_TRACE(lingua);
        const QString suffix = QString::fromLatin1(lingua);
        // The file is written into dir as shopmenu followed by the language suffix and .xml; for
        // example _l2 gives shopmenu_l2.xml.
        const ShopMenuResult r = ScriviShopMenu(DepartmentIndex::load(db, suffix), dir.path(), suffix);
        // A new folder has no earlier file, so the first build must also be written.
        ASSERT_TRUE(r.built && r.written) << r.path.toStdString();
        EXPECT_EQ(r.path, dir.file(QStringLiteral("shopmenu%1.xml").arg(suffix)));
        // The golden file is compared with the bytes that were written to disk, not with the text
        // in memory.
        expectGolden(QStringLiteral("shopmenu%1.xml").arg(suffix), readBytes(r.path));
        EXPECT_EQ(xmllintValid(r.path).toStdString(), "");
    }
}

TEST(XmlMenu, ItemsOfTheEdgeCases)
{
    // The link is taken from pagina, not from the key, so the page is set to rep1 to tell the two
    // apart.
    Department amp = dept("a", "###", 1, false, "A & B");
    amp.pagina = QStringLiteral("rep1");
    Department pic = dept("p", "###", 1, false, "Foto");
    pic.immagine1 = QStringLiteral("a&b<1>.gif");
    Department tag = dept("t", "###", 1, false, "<b>Grassetto</b> \"citato\" l'altro");
    // Characters outside ISO-8859-1 are written as decimal references, the emoji as the single
    // reference &#128512; and not as two surrogate halves.
    Department euro = dept("e", "###", 1, false, "Prezzi in \u20AC e \u0141\U0001F600");
    const struct {
        const char* name;
        QList<Department> rows;
        const char* lingua;
        const char* body; // between the head and "</shopmenu>"
    } cases[] = {
        { "no departments", {}, "", "" },
        { "only hidden departments", { dept("h", "###", 1, true), dept("k", "h", 2) }, "", "" },
        { "one department, ampersand", { amp }, "",
          "  <submenu>\r\n    <menuitem>\r\n      <title>A &amp; B</title>\r\n      <link>rep1.php?n=1</link>\r\n"
          "    </menuitem>\r\n  </submenu>\r\n" },
        { "the same in language 2", { amp }, "_l2",
          "  <submenu>\r\n    <menuitem>\r\n      <title>A &amp; B</title>\r\n      <link>rep1_l2.php?n=1</link>\r\n"
          "    </menuitem>\r\n  </submenu>\r\n" },
        { "picture first, its name escaped", { pic }, "",
          "  <submenu>\r\n    <menuitem>\r\n      <image>a&amp;b&lt;1&gt;.gif</image>\r\n      <title>Foto</title>\r\n"
          "      <link>p.php?n=1</link>\r\n    </menuitem>\r\n  </submenu>\r\n" },
        { "markup in a title, quotes kept", { tag }, "",
          "  <submenu>\r\n    <menuitem>\r\n      <title>&lt;b&gt;Grassetto&lt;/b&gt; \"citato\" l'altro</title>\r\n"
          "      <link>t.php?n=1</link>\r\n    </menuitem>\r\n  </submenu>\r\n" },
        { "characters outside ISO-8859-1 as references", { euro }, "",
          "  <submenu>\r\n    <menuitem>\r\n      <title>Prezzi in &#8364; e &#321;&#128512;</title>\r\n"
          "      <link>e.php?n=1</link>\r\n    </menuitem>\r\n  </submenu>\r\n" },
        { "only hidden children: no sub-menu", { dept("v", "###", 1), dept("x", "v", 2, true) }, "",
          "  <submenu>\r\n    <menuitem>\r\n      <title>V</title>\r\n      <link>v.php?n=1</link>\r\n"
          "    </menuitem>\r\n  </submenu>\r\n" },
        { "indent follows livello", { dept("v", "###", 1), dept("w", "v", 3) }, "",
          "  <submenu>\r\n    <menuitem>\r\n      <title>V</title>\r\n      <link>v.php?n=1</link>\r\n      <submenu>\r\n"
          "            <menuitem>\r\n              <title>W</title>\r\n              <link>w.php?n=1</link>\r\n"
          "            </menuitem>\r\n      </submenu>\r\n    </menuitem>\r\n  </submenu>\r\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each text must match the fixed head, the expected body and the closing tag exactly, CRLF
        // line ends included.
        const QString text = shopMenuXml(indexOf(c.rows), QString::fromLatin1(c.lingua));
        EXPECT_EQ(text.toStdString(), std::string(kHead) + c.body + "</shopmenu>\r\n");
        TempDir dir;
        // The text is written in CP-1252, as a generated file would be, so that xmllint checks
        // real bytes against the ISO-8859-1 declaration.
        writeBytes(dir.file(QStringLiteral("m.xml")), toCp1252(text));
        EXPECT_EQ(xmllintValid(dir.file(QStringLiteral("m.xml"))).toStdString(), "");
    }

    // Below the root the department's item is appended to what Out1 holds.
    QString out = QStringLiteral("x");
    // Below the root only the department's own item is produced, with no submenu wrapper, and it
    // is added after the existing "x".
    CatEsploraXML(indexOf({ amp }), QStringLiteral("a"), out, {});
    EXPECT_EQ(out.toStdString(), "x    <menuitem>\r\n      <title>A &amp; B</title>\r\n      <link>rep1.php?n=1</link>\r\n    </menuitem>\r\n");
}

TEST(XmlMenu, WrittenOnlyWhenChangedListedUnlessSwitchedOff)
{
    TempDir site;
    const DepartmentIndex one = indexOf({ dept("a", "###", 1) });
    const DepartmentIndex two = indexOf({ dept("a", "###", 1), dept("b", "###", 1) });
    // The name comes from the language suffix _l3.
    const QString path = site.file(QStringLiteral("shopmenu_l3.xml"));

    ShopMenuResult r = ScriviShopMenu(one, site.path(), QStringLiteral("_l3"));
    EXPECT_TRUE(r.built && r.written && !r.failed);
    EXPECT_EQ(r.path, path);
    // The file's time is moved three days back, so that any rewrite shows up as a newer time.
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(old, QFileDevice::FileModificationTime);
    }
    // Same text: the file keeps its time, and is still to be listed.
    r = ScriviShopMenu(one, site.path(), QStringLiteral("_l3"));
    // built stays true when nothing was written, because the file is still part of the site; only
    // written turns false.
    EXPECT_TRUE(r.built && !r.written && !r.failed);
    EXPECT_EQ(QFileInfo(path).lastModified(), old);
    // Another text replaces it.
    r = ScriviShopMenu(two, site.path(), QStringLiteral("_l3"));
    EXPECT_TRUE(r.written);
    // A different set of departments gives a different text, so the file is replaced with exactly
    // what shopMenuXml returns for it.
    EXPECT_EQ(readBytes(path), toCp1252(shopMenuXml(two, QStringLiteral("_l3"))));

    // "XMLmenu" = "0": nothing written or listed, the old file stays.
    SaveSetting(QStringLiteral("AppIni"), QStringLiteral("XMLmenu"), QStringLiteral("0"));
    r = ScriviShopMenu(one, site.path(), QStringLiteral("_l3"));
    SaveSetting(QStringLiteral("AppIni"), QStringLiteral("XMLmenu"), QString());
    // built false means the file is neither written nor listed, and the file from the previous
    // build stays on disk untouched.
    EXPECT_FALSE(r.built);
    EXPECT_EQ(readBytes(path), toCp1252(shopMenuXml(two, QStringLiteral("_l3"))));

    // A folder that cannot take the file: a failure, not a write.
    r = ScriviShopMenu(one, site.file(QStringLiteral("manca")), QString());
    EXPECT_TRUE(r.built && r.failed && !r.written);
}
