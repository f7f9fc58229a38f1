// The script patcher: fixed old lines of the site's scripts replaced by their new form, its
// switches and conditions, and the safe rewrite of each file.
#include "common/testutil.h"
#include "platform/db/database.h"
#include "platform/db/datasource.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "shop/scriptpatcher.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace mx;
using mx::test::TempDir;

namespace {

QString patcherData(const QString& rel) { return mx::test::dataDir() + QStringLiteral("/shop/patcher/") + rel; }

const char* const kSwitches[] = { "NoScUpUlt", "NoScUpUltPhp1", "NoScUpUltPhp2", "NoScUpUltPhp3",
                                  "NoScUpUltPhp4", "NoScUpUltPhp5", "NoScUpUltPhp6", "NoScUpUltPhp7",
                                  "NoScUpUltPhp8", "NoScUpUltPhp9", "NoScUpUltPhp10", "NoScUpUltJs1",
                                  "NoScUpUltJs2", "NoScUpUltJs3", "NoScUpUltJs4", "Js2NoIva" };

// Each test starts and ends with no switch set.
class ScriptPatcher : public ::testing::Test {
protected:
    void SetUp() override { clearSwitches(); }
    void TearDown() override
    {
        clearSwitches();
    }
    static void clearSwitches()
    {
        for (const char* s : kSwitches)
            DeleteSetting(QStringLiteral("AppIni"), QLatin1String(s));
    }
    static void set(const char* key, const char* value)
    {
        SaveSetting(QStringLiteral("AppIni"), QLatin1String(key), QLatin1String(value));
    }
    // Copies the old scripts into a fresh folder.
    QString oldScripts()
    {
        mx::test::copyTree(patcherData(QStringLiteral("old")), tmp.path());
        return tmp.path();
    }
    QByteArray patchOne(const char* name, const QByteArray& content, const ScriptPatchOptions& o = {})
    {
        const QString path = tmp.file(QLatin1String(name));
        mx::test::writeBytes(path, content);
        AggiornaScript(tmp.path(), o);
        return mx::test::readBytes(path);
    }
    static ScriptPatchOptions allTicked() { return { 1, 1, 1, 1 }; }

    TempDir tmp;
};

} // namespace

TEST_F(ScriptPatcher, OldScriptsBecomeTheGoldenOnes)
{
    set("Js2NoIva", "1");
    const QString folder = oldScripts();
    AggiornaScript(folder + QLatin1Char('/'), allTicked());
    const QStringList names = QDir(patcherData(QStringLiteral("expected"))).entryList(QDir::Files);
    ASSERT_EQ(names.size(), 7);
    for (const QString& name : names)
        EXPECT_EQ(mx::test::readBytes(joinPath(folder, name)),
                  mx::test::readBytes(patcherData(QStringLiteral("expected/")) + name))
            << name.toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 7); // no safety copy left
}

// Each switch keeps its own patch out and lets the others through.
TEST_F(ScriptPatcher, EachSwitchTurnsItsPatchOff)
{
    const struct {
        const char* setting;
        const char* file;
        const char* keptLine; // the old line that stays
    } cases[] = {
        { "NoScUpUltPhp1", "lognew.php", "\t<input type=\"password\" name=\"pw\" maxlength=\"12\">" },
        { "NoScUpUltPhp10", "lognew.php", "$home = \"index.php\";" },
        { "NoScUpUltPhp2", "funcs.php", "\t$Out = implode ('', file ($name));" },
        { "NoScUpUltPhp3", "funcs.php", "\t$Lingua = \"\";" },
        { "NoScUpUltPhp4", "mxsearch.php", "\t\t$fpagina[$artFound]=$rowArt[\"linkPage\"]" },
        { "NoScUpUltPhp5", "funcs.php", "\tif ($cliente == 0 && $regpr) {" },
        { "NoScUpUltPhp6", "funcs.php", "\tglobal $subtitleincart;\r\n\treturn" },
        { "NoScUpUltPhp7", "output.php", "\t$testo = urldecode($testo);\r\necho" },
        { "NoScUpUltPhp8", "mxorder.php", "$alldisp = \"\";\r\n\t$email" },
        { "NoScUpUltPhp9", "mxorder.php", "[a-zA-Z0-9_\\-\\.]" },
        { "NoScUpUltJs1", "js2.js", "\"Articolo: \" + theitem" },
        { "NoScUpUltJs2", "js2.js", ">>: \" + theitem" },
        { "NoScUpUltJs3", "js2.js", "onFocus=\"document.Ordine.TXspese.blur()\"" },
        { "NoScUpUltJs4", "js2.js", "if (document.Ordine.Maggiorenne.checked == false" },
    };
    const QByteArray golden = mx::test::readBytes(patcherData(QStringLiteral("expected/js2.js")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        clearSwitches();
        set("Js2NoIva", "1");
        set(c.setting, "x");
        const QString folder = oldScripts();
        AggiornaScript(folder, allTicked());
        const QByteArray patched = mx::test::readBytes(joinPath(folder, QLatin1String(c.file)));
        EXPECT_TRUE(patched.contains(c.keptLine)) << patched.toStdString();
        // The other patches of the file still ran.
        if (QLatin1String(c.file) != QLatin1String("js2.js"))
            EXPECT_TRUE(mx::test::readBytes(joinPath(folder, QStringLiteral("js2.js"))) == golden);
        else
            EXPECT_TRUE(patched.contains("\t\t\tif (ivadapagare != totiva"));
    }
}

TEST_F(ScriptPatcher, AnyValueOfTheMainSwitchLeavesEveryScriptAlone)
{
    set("NoScUpUlt", "0");
    const QString folder = oldScripts();
    AggiornaScript(folder, allTicked());
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        EXPECT_EQ(mx::test::readBytes(joinPath(folder, name)),
                  mx::test::readBytes(patcherData(QStringLiteral("old/")) + name))
            << name.toStdString();
}

TEST_F(ScriptPatcher, ConditionsOfTheShopSettings)
{
    const QByteArray search = "\t$fpagina[$artFound]=$rowArt[\"pagina\"].\".php?n=\".$rowArt[\"sottopagina\"].\"#\".$rowArt[\"contatore\"];\r\n";
    const struct {
        ScriptPatchOptions options;
        bool searchPatched;
        bool registrationPatched;
    } cases[] = {
        { { 0, 1, 1, 1 }, false, true },
        { { 1, 0, 0, 1 }, true, false },
        { { 2, 1, 1, 0 }, true, false }, // an undetermined box counts as ticked
        { { 0, 1, 0, 1 }, false, true },
        { { 0, 0, 1, 2 }, false, true },
    };
    for (const auto& c : cases) {
        const QByteArray s = patchOne("mxsearch.php", search, c.options);
        EXPECT_EQ(s.contains("&prod="), c.searchPatched) << s.toStdString();
        const QByteArray f = patchOne("funcs.php", "if ($cliente == 0 && $regpr) {\r\n", c.options);
        EXPECT_EQ(f.contains("$GLOBALS['listino']"), c.registrationPatched) << f.toStdString();
        const QByteArray o = patchOne("output.php", "$testo = urldecode($testo);\r\n", c.options);
        EXPECT_EQ(o.contains("listino_obbligatorio"), c.registrationPatched);
    }
}

TEST_F(ScriptPatcher, LinesAreFoundByTheirTextWithoutBlanks)
{
    const QByteArray lingua = "if(!isset($Lingua)){\r\n\t$Lingua = \"<<1-IDlingua>>\";\r\n";
    const struct {
        const char* file;
        QByteArray in;
        QByteArray out;
    } cases[] = {
        // More blanks, tabs and another indentation: found.
        { "mxorder.php", "  $alldisp\t=   \"\" ;\r\nx\r\n",
          "$alldisp = \"\";\r\nif ($HTTP_POST_VARS[\"Dettaglio\"] == \"\") { die(\"Ordine non valido\"); }\r\nx\r\n" },
        // Other capitals: not found.
        { "mxorder.php", "$AllDisp = \"\";\r\n", "$AllDisp = \"\";\r\n" },
        // The old line twice: replaced twice.
        { "funcs.php", "if(!isset($Lingua)){\r\n$Lingua = \"\";\r\n\t$Lingua = \"\";\r\n",
          lingua + "\t$Lingua = \"<<1-IDlingua>>\";\r\n" },
        // The trigger without the old line as a whole line: unchanged.
        { "funcs.php", "if(!isset($Lingua)){ $Lingua = \"\"; }\r\n", "if(!isset($Lingua)){ $Lingua = \"\"; }\r\n" },
        // The old line without the trigger: unchanged.
        { "funcs.php", "$Lingua = \"\";\r\n", "$Lingua = \"\";\r\n" },
        // Lines ending in LF alone are never whole lines.
        { "mxorder.php", "<?php\n$alldisp = \"\";\n", "<?php\n$alldisp = \"\";\n" },
        // The last line without a line end: replaced, still without one.
        { "output.php", "<?php\r\n$Out = implode ('', file ($name));",
          "<?php\r\n\t$Out = @readfile($name);\r\n\t$Out = \"\";" },
        // A patch of another file does not apply.
        { "funcs.php", "$home = \"index.php\";\r\n", "$home = \"index.php\";\r\n" },
        // The marker keeps a script as it is.
        { "mxorder.php", "// ***1.0.7***\r\n$alldisp = \"\";\r\n", "// ***1.0.7***\r\n$alldisp = \"\";\r\n" },
        // A script with nothing to patch is written back byte for byte.
        { "js2.js", "var a = 1;\r\n\xe8\x80\x81\r\n", "var a = 1;\r\n\xe8\x80\x81\r\n" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(patchOne(c.file, c.in, allTicked()), c.out) << c.file << ": " << c.in.toStdString();
    EXPECT_FALSE(QFile::exists(tmp.file(QStringLiteral("js2.js.tmpupd"))));
}

TEST_F(ScriptPatcher, CartScriptPatchesAndTheVatLine)
{
    const QByteArray oldVat = "\t\tdocument.Ordine.Riepilogo.value=RiepilogoCliente;\r\n";
    const QByteArray oldItem = "DettagliOrd=DettagliOrd+\"Articolo: \" + theitem + \"   \";\r\n";
    const QByteArray newItem = "\t\t\t\tDettagliOrd=DettagliOrd+\"Articolo: \" + thecode + \" \" + theitem + \"   \";\r\n";
    // The new line already present: the old one is left as it is.
    EXPECT_EQ(patchOne("js2.js", newItem + oldItem), newItem + oldItem);
    EXPECT_EQ(patchOne("js2.js", oldItem), newItem);

    for (const char* value : { "", "0", "yes", " 1" }) {
        set("Js2NoIva", value);
        EXPECT_EQ(patchOne("js2.js", oldVat), oldVat) << value;
    }
    set("Js2NoIva", "1");
    const QByteArray vat = patchOne("js2.js", oldVat + "x\r\n" + oldVat);
    EXPECT_EQ(vat.count("if (ivadapagare != totiva && totiva == 0)"), 4);
    EXPECT_EQ(vat.count("\t\t\tdocument.Ordine.Riepilogo.value=RiepilogoCliente;\r\n"), 2);
    // A script that already removes the VAT line is left as it is.
    const QByteArray removes = "RiepilogoCliente = RiepilogoCliente.replace(new RegExp(\"<<4-carrello_iva>>:(\\\\s)*\" + valuta"
                               " + \"[0-9]+(\\\\.|,)?[0-9]*(\\\\s)*(\\\\n)\",\"g\"),\"\");\r\n";
    EXPECT_EQ(patchOne("js2.js", removes + oldVat), removes + oldVat);
}

TEST_F(ScriptPatcher, AFailedRewriteKeepsTheOldScript)
{
    const QByteArray old = "$alldisp = \"\";\r\n";
    const QString path = tmp.file(QStringLiteral("mxorder.php"));
    mx::test::writeBytes(path, old);
    {
        mx::test::FailingRenames failing;
        AggiornaScriptPhp(path, {});
    }
    EXPECT_EQ(mx::test::readBytes(path), old);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".tmpupd")));

    // A safety copy left by an interrupted run is replaced and removed.
    mx::test::writeBytes(path + QStringLiteral(".tmpupd"), "stale");
    AggiornaScriptPhp(path, {});
    EXPECT_TRUE(mx::test::readBytes(path).contains("Ordine non valido"));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".tmpupd")));

    // Missing scripts and a folder in the place of a script are left alone.
    QDir().mkdir(tmp.file(QStringLiteral("funcs.php")));
    AggiornaScript(tmp.file(QStringLiteral("none")), {});
    AggiornaScript(tmp.path(), {});
    EXPECT_TRUE(folderExists(tmp.file(QStringLiteral("funcs.php"))));
}

TEST(SostituisciRiga, ReplacesEachLineOnceAndFindsLinesFromAPosition)
{
    // The new text holds the old line: every old line is replaced exactly once.
    const QString text = QStringLiteral("a\r\n b \r\nb\r\nc");
    EXPECT_EQ(SostituisciRiga(text, QStringLiteral("b"), QStringLiteral("x\r\nb")),
              QStringLiteral("a\r\nx\r\nb\r\nx\r\nb\r\nc"));
    qsizetype end = -1;
    EXPECT_EQ(TrovaRiga(text, QStringLiteral("\tb"), 1, end), 4);
    EXPECT_EQ(end, 9);
    // From inside a line, the rest of that line counts as a line.
    EXPECT_EQ(TrovaRiga(text, QStringLiteral("b"), 5, end), 5);
    EXPECT_EQ(TrovaRiga(text, QStringLiteral("b"), 6, end), 9);
    EXPECT_EQ(TrovaRiga(text, QStringLiteral("c"), 1, end), 12);
    EXPECT_EQ(end, 15);
    end = -1;
    EXPECT_EQ(TrovaRiga(text, QStringLiteral("d"), 1, end), 0);
    EXPECT_EQ(end, -1);
}

TEST_F(ScriptPatcher, OptionsComeFromTheSettingsRecord)
{
    const QString path = tmp.file(QStringLiteral("catalog.mdb"));
    Database db = Database::create(path);
    db.execute(QStringLiteral("CREATE TABLE generale (singleitem_search YESNO, regobbl YESNO, regprices YESNO, reglist YESNO)"));
    db.execute(QStringLiteral("INSERT INTO generale VALUES (?, ?, ?, ?)"), { true, false, Value(), true });
    DataSource generale;
    generale.setDatabase(db);
    generale.setRecordSource(QStringLiteral("generale"));
    ASSERT_TRUE(generale.refresh());
    const ScriptPatchOptions o = scriptPatchOptions(generale);
    EXPECT_EQ(o.singleItemSearch, 1);
    EXPECT_EQ(o.regObbl, 0);
    EXPECT_EQ(o.regPrices, kUndetermined); // a Null field shows as an undetermined box
    EXPECT_EQ(o.regList, 1);
    generale.close();
}
