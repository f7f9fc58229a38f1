// The payment methods' settings files headless: conf.ini read and written byte for byte, the
// placeholder fill with its guard and bound, the forms of typed values, and the save's steps
// with their failures.
#include "commerce/gatewaysettings.h"
#include "common/testutil.h"
#include "platform/files.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace mx;
using namespace mx::test;

namespace {

// Copies the literal up to its terminating zero, so CR and LF bytes reach the test exactly as
// written.
QByteArray b(const char* s) { return QByteArray(s); }

// Dereferences the lookup directly, so every window name passed here must be one that
// gatewayByWindow knows.
const GatewayFamily& family(const char* window) { return *gatewayByWindow(QString::fromUtf8(window)); }

// A shop folder with the gateway folders of the program's first copies.
struct Shop {
    // Each Shop gets its own temporary folder, so no case sees the files another case wrote.
    TempDir dir;
    // Each shop starts from the program's own "new/code" tree, so templates, scripts and conf.ini
    // files are present before any test changes them.
    Shop() { copyTree(builtProgramDir() + QStringLiteral("/new/code"), dir.file(QStringLiteral("code"))); }
    QString file(const GatewayFamily& g, const QString& name) const
    {
        // Builds a path inside the gateway's folder, for example code/<folder>/conf.ini.
        return dir.file(QStringLiteral("code/") + g.folder + QLatin1Char('/') + name);
    }
    // The description file sits beside the folder rather than inside it: folder Bankpass gives
    // code/Bankpass.xpg.
    QString xpg(const GatewayFamily& g) const { return dir.file(QStringLiteral("code/") + g.folder + QStringLiteral(".xpg")); }
};

// The common load and save of a window whose only own key is "mid": the value typed is the one
// loaded unless typed is given.
QByteArray loadAndSave(Shop& shop, const QByteArray& conf, QString* loaded, const QString* typed = nullptr)
{
    const GatewayFamily& g = family("frmPG_AuthorizeNet");
    writeBytes(shop.file(g, QStringLiteral("conf.ini")), conf);
    const GatewayLoad load = caricaConf(shop.dir.path(), g);
    QString mid;
    // Keeps the last own entry's value; if nothing was loaded for "mid", it stays empty and an
    // empty "mid" is saved.
    for (const ConfEntry& e : load.own)
        mid = e.value;
    *loaded = mid;
    GatewaySave save;
    // The lines that belong to no own key are handed back unchanged, so the save writes them
    // first, then a blank line, then the own keys.
    save.altreRighe = load.altreRighe;
    // With no typed value, the loaded value is saved again, so the case checks a pure
    // load-and-save round trip.
    save.own = {{QStringLiteral("mid"), typed ? *typed : mid}};
    const SaveOutcome out = salvaConf(shop.dir.path(), g, save);
    EXPECT_TRUE(out.complete) << out.messages.join(QLatin1Char('\n')).toStdString();
    // Returns the bytes the save wrote, for a byte-for-byte comparison with the expected output.
    return readBytes(shop.file(g, QStringLiteral("conf.ini")));
}

TEST(GatewayConf, LinesKeptDroppedAndRewrittenByteForByte)
{
    const QString typedNew = QStringLiteral("nuovo");
    // typed is null where the loaded value is saved again; loaded is what "mid" read back as; out
    // is the whole file after the save.
    struct Case {
        const char* name;
        QByteArray in;
        const QString* typed;
        const char* loaded;
        QByteArray out;
    } cases[] = {
        {"kept, empty and comment lines", b("php(default)=pag\r\n\r\n' commento\r\nmid=vecchio\r\n"), &typedNew, "vecchio",
         b("php(default)=pag\r\n\r\nmid=nuovo\r\n")},
        {"= inside a value", b("mid=a=b=\r\n"), nullptr, "a=b=", b("\r\nmid=a=b=\r\n")},
        {"MID is not mid", b("MID=X1\r\n"), &typedNew, "", b("MID=X1\r\n\r\nmid=nuovo\r\n")},
        {"a repeated key: the later wins, one line", b("mid=uno\r\nmid=due\r\n"), nullptr, "due", b("\r\nmid=due\r\n")},
        {"a lone LF stays in the line", b("a=1\nmid=2\r\n"), nullptr, "", b("a=1\nmid=2\r\n\r\nmid=\r\n")},
        {"a lone CR ends the line", b("a=1\rmid=2"), nullptr, "2", b("a=1\r\n\r\nmid=2\r\n")},
        {"a line opening with = has the empty key", b("=v\r\n"), nullptr, "", b("=v\r\n\r\nmid=\r\n")},
        {"the saved layout is stable", b("php=x\r\n\r\nmid=m\r\n"), nullptr, "m", b("php=x\r\n\r\nmid=m\r\n")},
    };
    // For example, "a lone LF" keeps "a=1\nmid=2" as one line with key "a". No "mid" is found, so
    // the loaded value is "" and "mid=" is appended after the blank line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shop shop;
        QString loaded;
        EXPECT_EQ(loadAndSave(shop, c.in, &loaded, c.typed), c.out);
        EXPECT_EQ(loaded, QString::fromUtf8(c.loaded));
    }
}

// The rule as written: every search from the first character of the whole text.
QString naiveFill(QString text, const QList<FillItem>& items)
{
    // Items are applied in list order, so a value inserted by an earlier item can still be filled
    // by a later item's placeholder.
    for (const FillItem& i : items) {
        // A value containing its own placeholder would be found again by the search from the start
        // on every pass. The item is therefore skipped, and its placeholders stay in the text.
        if (i.value.contains(i.placeholder))
            continue;
        // The search restarts at position 0 after each replacement. "##mid" with "mid" first gives
        // "#mid", which is found and replaced again, leaving "mid".
        for (qsizetype at; (at = text.indexOf(i.placeholder)) >= 0;)
            text = text.left(at) + i.inserted + text.mid(at + i.placeholder.size());
    }
    return text;
}

// The value and the inserted text are the same string, so the guard checks exactly what would be
// inserted.
FillItem item(const char* ph, const char* value) { return {QString::fromUtf8(ph), QString::fromUtf8(value), QString::fromUtf8(value)}; }

TEST(GatewayConf, FillFollowsTheRule)
{
    struct Case {
        const char* name;
        QString text;
        QList<FillItem> items;
        const char* expected;
    } cases[] = {
        {"every occurrence", QStringLiteral("a#mid b#mid"), {item("#mid", "M")}, "aM bM"},
        {"the guard keeps them all", QStringLiteral("a#mid b#mid"), {item("#mid", "x#midy")}, "a#mid b#mid"},
        {"##mid with mid", QStringLiteral("##mid"), {item("#mid", "mid")}, "mid"},
        {"a later key's placeholder in a value", QStringLiteral("#pass/#segr"),
         {item("#pass", "p#segr"), item("#segr", "S")}, "pS/S"},
        {"case counts", QStringLiteral("#MID #mid"), {item("#mid", "v")}, "#MID v"},
        {"no placeholder, no line end added", QStringLiteral("nulla"), {item("#mid", "v")}, "nulla"},
        {"a guarded key leaves later keys filled", QStringLiteral("#ss1 #ss2"), {item("#ss1", "#ss1"), item("#ss2", "B")},
         "#ss1 B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty result means the fill went past its bound; none of these cases reaches it.
        const std::optional<QString> got = ElaboraPG(c.text, c.items);
        ASSERT_TRUE(got);
        // Whatever ElaboraPG does internally, its result must match the restart-from-the-start
        // rule above. For "#pass/#segr" that gives "p#segr/#segr" and then "pS/S".
        EXPECT_EQ(*got, naiveFill(c.text, c.items));
        EXPECT_EQ(*got, QString::fromUtf8(c.expected));
    }
}

TEST(GatewayConf, FillPastItsBoundStopsAndTheSaveWritesNothing)
{
    // Each replacement rebuilds the placeholder with the "#" before it, and the text doubles.
    const QString value = QStringLiteral("midmid#");
    // 41 '#' followed by "mid". The first replacement leaves 40 '#' and "midmid#", so the last '#'
    // of the run and the "mid" after it form "#mid" again.
    const QByteArray hashes = QByteArray(40, '#') + "#mid";
    // The value "midmid#" does not contain "#mid", so the guard lets it through, and the fill must
    // be stopped by its bound instead.
    EXPECT_FALSE(ElaboraPG(QString::fromLatin1(hashes), {{QStringLiteral("#mid"), value, value}}));

    Shop shop;
    const GatewayFamily& g = family("frmPG_AuthorizeNet");
    // The description template is form.xpg in the gateway folder; putting the runaway text there
    // makes the save's fill overflow.
    writeBytes(shop.file(g, QStringLiteral("form.xpg")), hashes);
    // Both files are read before the save, so the checks below can require them to be left
    // unchanged.
    const QByteArray conf = readBytes(shop.file(g, QStringLiteral("conf.ini")));
    const QByteArray xpg = readBytes(shop.xpg(g));
    GatewaySave save;
    save.own = {{QStringLiteral("mid"), value}};
    const SaveOutcome out = salvaConf(shop.dir.path(), g, save);
    // conf.ini is not written either, so the overflow is detected before the first file of the
    // save is touched.
    EXPECT_FALSE(out.confSaved);
    ASSERT_EQ(out.messages.size(), 1);
    EXPECT_TRUE(out.messages[0].contains(QStringLiteral("troppo lungo")));
    EXPECT_EQ(readBytes(shop.file(g, QStringLiteral("conf.ini"))), conf);
    EXPECT_EQ(readBytes(shop.xpg(g)), xpg);
}

TEST(GatewayConf, TypedValuesTakeTheTemplatesForm)
{
    const QString v = QStringLiteral("a'b\\c\"d?>e$x<f%3C>");
    // In an attribute, ', ", <, > and % become entities, while \, ? and $ are left as they are.
    EXPECT_EQ(fillForm(v, FillForm::Attribute), QStringLiteral("a&#39;b\\c&quot;d?&#62;e$x&#60;f&#37;3C&#62;"));
    EXPECT_EQ(fillForm(v, FillForm::PhpString),
              QStringLiteral("a\\'b\\\\c\"d?' . chr(62) . 'e$x' . chr(60) . 'f' . chr(37) . '3C' . chr(62) . '"));
    // Each CR and each LF becomes one "|", so a CRLF gives "||".
    EXPECT_EQ(CodificaInfo(QStringLiteral("uno\r\ndue\rtre\nquattro")), QStringLiteral("uno||due|tre|quattro"));
}

TEST(GatewayConf, SecretsStayOutOfTheDescription)
{
    Shop shop;
    const GatewayFamily& g = family("frmPG_Cariverona");
    // The template asks for four values: the shop number and user are filled, while the password
    // and secret placeholders must come out untouched.
    writeBytes(shop.file(g, QStringLiteral("form.xpg")), b("#ncom|#user|#pass|#segr"));
    GatewaySave save;
    save.own = {{QStringLiteral("ncom"), QStringLiteral("1")}, {QStringLiteral("ncto"), QString()},
                {QStringLiteral("user"), QStringLiteral("u")}, {QStringLiteral("pass"), QStringLiteral("p#segr")},
                {QStringLiteral("segr"), QStringLiteral("S")}};
    ASSERT_TRUE(salvaConf(shop.dir.path(), g, save).complete);
    // ncto has no placeholder in this template, and the secret keys are left out, so only "1" and
    // "u" appear in the description.
    EXPECT_EQ(readBytes(shop.xpg(g)), b("1|u|#pass|#segr"));
    // The script receives them, the password's "#segr" filled by the later key.
    EXPECT_TRUE(readBytes(shop.file(g, QStringLiteral("cariverona.php"))).contains("'pS'"));
    // With no kept lines, the file starts with the blank separator line; the own keys follow in
    // the order they were given, an empty value written as "ncto=".
    EXPECT_EQ(readBytes(shop.file(g, QStringLiteral("conf.ini"))),
              b("\r\nncom=1\r\nncto=\r\nuser=u\r\npass=p#segr\r\nsegr=S\r\n"));
}

TEST(GatewayConf, MissingTemplatesAndFolders)
{
    Shop shop;
    const GatewayFamily& g = family("frmPG_Omnipay");
    writeBytes(shop.file(g, QStringLiteral("omniend.php")), b("prima"));
    // The script's template is omniend.new; without it, the script omniend.php cannot be
    // regenerated.
    QFile::remove(shop.file(g, QStringLiteral("omniend.new")));
    GatewaySave save;
    save.own = {{QStringLiteral("sto"), QStringLiteral("S1")}, {QStringLiteral("key"), QStringLiteral("K")}};
    SaveOutcome out = salvaConf(shop.dir.path(), g, save);
    EXPECT_TRUE(out.confSaved);
    EXPECT_FALSE(out.complete);
    ASSERT_EQ(out.messages.size(), 1);
    EXPECT_TRUE(out.messages[0].contains(QStringLiteral("omniend.new")));
    // The description is still written from its own template, even though the script step fails.
    EXPECT_TRUE(readBytes(shop.xpg(g)).contains("value=\"S1\""));
    EXPECT_EQ(readBytes(shop.file(g, QStringLiteral("omniend.php"))), b("prima"));

    // A missing description template: conf.ini saved, description and scripts unchanged.
    QFile::remove(shop.file(g, QStringLiteral("form.xpg")));
    // The description written by the first save is the reference that the second save must leave
    // as it is.
    const QByteArray xpg = readBytes(shop.xpg(g));
    save.own[0].value = QStringLiteral("S2");
    out = salvaConf(shop.dir.path(), g, save);
    EXPECT_TRUE(out.confSaved);
    EXPECT_TRUE(readBytes(shop.file(g, QStringLiteral("conf.ini"))).contains("sto=S2"));
    EXPECT_EQ(readBytes(shop.xpg(g)), xpg);

    // No folder: nothing written, the window stays open.
    QDir(shop.dir.file(QStringLiteral("code/Omnipay"))).removeRecursively();
    out = salvaConf(shop.dir.path(), g, save);
    EXPECT_FALSE(out.confSaved);
    // With the folder gone, no conf.ini is created in its place.
    EXPECT_FALSE(fileExists(shop.file(g, QStringLiteral("conf.ini"))));
}

TEST(GatewayConf, AnUnreadableFileIsToldApartFromAMissingOne)
{
    Shop shop;
    const GatewayFamily& g = family("frmPG_PayPal");
    EXPECT_EQ(caricaConf(shop.dir.path(), g).state, ConfFile::State::Read);
    {
        // Only while this object is in scope, opening any path that ends in conf.ini fails; the
        // load after the block reads normally again.
        fs::FaultInjection fail([](fs::Op op, const QString& p) { return op == fs::Op::Open && p.endsWith(QStringLiteral("conf.ini")); });
        const GatewayLoad load = caricaConf(shop.dir.path(), g);
        EXPECT_EQ(load.state, ConfFile::State::Unreadable);
        EXPECT_TRUE(load.message().contains(QStringLiteral("Impossibile leggere")));
    }
    QFile::remove(shop.file(g, QStringLiteral("conf.ini")));
    const GatewayLoad load = caricaConf(shop.dir.path(), g);
    EXPECT_EQ(load.state, ConfFile::State::Missing);
    // A missing file is reported as Missing with no message, unlike an unreadable one.
    EXPECT_TRUE(load.message().isEmpty());
}

// A write failing at each step of a save: that file and the later ones keep their previous
// bytes, the earlier ones are written, and a message names the file.
TEST(GatewayConf, AFailedWriteAtEachStepLeavesThePreviousFileWhole)
{
    const GatewayFamily& g = family("frmPG_Bankpass");
    // The steps in the order the save writes them; a failure at one step must leave every later
    // file untouched.
    const QStringList steps = {QStringLiteral("conf.ini"), QStringLiteral("Bankpass.xpg"), QStringLiteral("bankpass.php"),
                               QStringLiteral("bpurlms.php")};
    for (int failing = 0; failing < steps.size(); ++failing) {
        SCOPED_TRACE(steps[failing].toStdString());
        Shop shop;
        const QStringList paths = {shop.file(g, steps[0]), shop.xpg(g), shop.file(g, steps[2]), shop.file(g, steps[3])};
        QList<QByteArray> before;
        for (const QString& p : paths)
            before.append(readBytes(p));
        GatewaySave save;
        save.own = {{QStringLiteral("mid"), QStringLiteral("NEGOZIO7")}};
        SaveOutcome out;
        {
            // Only the rename onto the target fails, so the new bytes are already written
            // elsewhere when the step fails. The checks below show the target keeps its old bytes.
            fs::FaultInjection fail([&](fs::Op op, const QString& p) { return op == fs::Op::Rename && p == paths[failing]; });
            out = salvaConf(shop.dir.path(), g, save);
        }
        // conf.ini counts as saved only when the failure comes at a later step.
        EXPECT_EQ(out.confSaved, failing > 0);
        EXPECT_FALSE(out.complete);
        ASSERT_EQ(out.messages.size(), 1);
        EXPECT_TRUE(out.messages[0].contains(paths[failing])) << out.messages[0].toStdString();
        for (int i = 0; i < paths.size(); ++i) {
            const QByteArray now = readBytes(paths[i]);
            // Files before the failing step carry the new "NEGOZIO7"; the failing one and all
            // later ones are byte-identical to before.
            if (i < failing)
                EXPECT_TRUE(now.contains("NEGOZIO7")) << i;
            else
                EXPECT_EQ(now, before[i]) << i;
        }
        // No temporary "*.mxnew" file is left in the gateway folder after a failed step.
        EXPECT_TRUE(QDir(shop.dir.file(QStringLiteral("code/Bankpass"))).entryList({QStringLiteral("*.mxnew")}).isEmpty());
    }
}

} // namespace
