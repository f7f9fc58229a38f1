// The language configuration dialog offscreen on a real shop: rows by the number of languages,
// what OK writes into the state and table lingue, that Annulla and a failed save change
// nothing; and the information box about the language sent to the payment server.
#include "catalogue/language.h"
#include "common/testutil.h"
#include "generation/ui/frminfolingua.h"
#include "generation/ui/frmlingue.h"
#include "platform/db/database.h"
#include "platform/scripted_interaction.h"
#include "shop/shopstate.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace mx;
using namespace mx::test;

namespace {

// Each test gets its own copy of the empty catalog built with the program, plus a separate program
// folder holding language modules, so no test alters the built files or sees another test's
// changes.
class LanguageDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = dir.file(QStringLiteral("catalog.mdb"));
        writeBytes(path, readBytes(builtProgramDir() + QStringLiteral("/new/catalog.mdb")));
        shop.DatabaseNegozio = std::make_shared<Database>(Database::open(path, OpenMode::Exclusive));
        // Four modules with different letter case, one name starting with a dot, and a non-.lng
        // file; RowsFollowTheNumberOfLanguages expects only the four .lng modules listed, sorted
        // ignoring case ("francese inglese italiano Tedesco").
        for (const char* module : { "italiano.lng", "inglese.lng", "francese.lng", "Tedesco.LNG", ".nascosto.lng", "note.txt" })
            writeBytes(program.file(QStringLiteral("languages/") + QLatin1String(module)), "<<4-pay_ok>>\r\nok");
        // reset writes table lingue as well, so the state and the table agree before every dialog
        // is built.
        reset();
    }

    // Two languages, italiano and inglese, editing language 2, in the state and the table.
    void reset()
    {
        shop.NomiLingue = { QStringLiteral("italiano"), QStringLiteral("inglese"), QString(), QString() };
        shop.NumeroLingue = 2;
        shop.LinguaCorrente = 2;
        SalvaLingue(*shop.DatabaseNegozio, shop);
    }

    QList<QString> storedNames()
    {
        // Only the first row of lingue is read, so this needs the table to hold at least one row;
        // SalvaLingue in reset writes the values it shows.
        const QList<Value> row = shop.DatabaseNegozio->query(QStringLiteral("SELECT lingua1, lingua2, lingua3, lingua4 FROM lingue")).first();
        QList<QString> names;
        for (const Value& v : row)
            names << v.toString();
        return names;
    }

    // EXPECT_NE records a failure but still returns the null pointer, so a missing combo fails the
    // test and then crashes at the caller's use.
    static QComboBox* row(const frmLingue& f, int i)
    {
        auto* box = f.findChild<QComboBox*>(QStringLiteral("cboLingua_%1").arg(i));
        EXPECT_NE(box, nullptr);
        return box;
    }
    static QComboBox* number(const frmLingue& f) { return f.findChild<QComboBox*>(QStringLiteral("cboNumLingue")); }
    static void click(const frmLingue& f, const char* name) { f.findChild<QPushButton*>(QLatin1String(name))->click(); }
    // Encodes the four rows as one string: a disabled row gets a "-" prefix. For example,
    // "italiano|inglese|-|-" means rows 3 and 4 are disabled and empty.
    static QString rows(const frmLingue& f)
    {
        QStringList out;
        for (int i = 0; i < 4; ++i)
            out << (row(f, i)->isEnabled() ? QString() : QStringLiteral("-")) + row(f, i)->currentText();
        return out.join(QLatin1Char('|'));
    }

    TempDir dir;
    TempDir program;
    ShopState shop;
    // Collects every call the dialog makes to setLingua, so tests can check that OK switches the
    // editing language exactly once and that Annulla or a failed save never does.
    QList<int> switched;
    std::function<void(int)> setLingua = [this](int n) { switched << n; };
};

} // namespace

TEST_F(LanguageDialog, RowsFollowTheNumberOfLanguages)
{
    frmLingue f(shop, program.path(), setLingua);
    EXPECT_EQ(f.windowTitle().toStdString(), "Mercatix - Configurazione lingue");
    EXPECT_EQ(number(f)->currentText().toStdString(), "2");
    EXPECT_EQ(rows(f).toStdString(), "italiano|inglese|-|-");
    QStringList listed;
    for (int i = 0; i < row(f, 3)->count(); ++i)
        listed << row(f, 3)->itemText(i);
    EXPECT_EQ(listed.join(u' ').toStdString(), "francese inglese italiano Tedesco");

    // Four languages: the empty rows get the second module of the list.
    number(f)->setCurrentIndex(3);
    // Index 3 means four languages; rows 3 and 4 were empty, so each gets "inglese", the second
    // entry of the sorted module list.
    EXPECT_EQ(rows(f).toStdString(), "italiano|inglese|inglese|inglese");
    // Back to one: the other rows are disabled and emptied.
    number(f)->setCurrentIndex(0);
    EXPECT_EQ(rows(f).toStdString(), "italiano|-|-|-");

    // A module cannot be typed into a row.
    QTest::keyClicks(row(f, 0)->lineEdit(), QStringLiteral("xyz"));
    // Typing "f" into the combo itself would match "francese" if typing selected items; the row
    // must keep "italiano".
    QTest::keyClicks(row(f, 0), QStringLiteral("f"));
    EXPECT_EQ(row(f, 0)->currentText().toStdString(), "italiano");

    // Help: the button and F1.
    QSignalSpy help(&f, &frmLingue::guida);
    click(f, "cmdHelp");
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(row(f, 0), &f1);
    // The button and F1 on a child widget must each emit guida once, with the page of this dialog.
    ASSERT_EQ(help.count(), 2);
    EXPECT_EQ(help.at(0).at(0).toString().toStdString(), "pagine/lingue1.htm");
}

TEST_F(LanguageDialog, OkWritesTheStateAndTableLingue)
{
    const struct {
        const char* name;
        int number;
        int pick;  // row 1 set to this module index, -1 to leave it
        int editing;
        const char* stored;
        int numberAfter;
        int editingAfter;
    } cases[] = {
        { "three languages, editing language kept", 3, 2, 2, "italiano|italiano|inglese|", 3, 2 },
        { "one language drops the editing language 2", 1, -1, 2, "italiano|||", 1, 1 },
        { "one language keeps editing language 1", 1, -1, 1, "italiano|||", 1, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        shop.LinguaCorrente = c.editing;
        switched.clear();
        frmLingue f(shop, program.path(), setLingua);
        number(f)->setCurrentIndex(c.number - 1);
        if (c.pick >= 0)
            row(f, 1)->setCurrentIndex(c.pick);
        click(f, "cmdOK");
        EXPECT_EQ(f.tag().toStdString(), "OK");
        EXPECT_EQ(QStringList(storedNames()).join(QLatin1Char('|')).toStdString(), c.stored);
        EXPECT_EQ(QStringList(shop.NomiLingue.begin(), shop.NomiLingue.end()).join(QLatin1Char('|')).toStdString(), c.stored);
        EXPECT_EQ(shop.NumeroLingue, c.numberAfter);
        EXPECT_EQ(shop.LinguaCorrente, c.editingAfter);
        // The callback fires once even when the editing language does not change (case one keeps
        // 2). When language 2 no longer exists, the editing language falls back to 1.
        EXPECT_EQ(switched, QList<int> { c.editingAfter });
    }
}

TEST_F(LanguageDialog, AnnullaAndAFailedSaveChangeNothing)
{
    // A copy of the whole state before the dialog, compared field by field after Annulla and after
    // the failed save.
    const ShopState before = shop;
    {
        frmLingue f(shop, program.path(), setLingua);
        number(f)->setCurrentIndex(3);
        row(f, 0)->setCurrentIndex(0);
        click(f, "cmdAnnulla");
        EXPECT_EQ(f.tag(), QString());
    }
    EXPECT_EQ(shop.NomiLingue, before.NomiLingue);
    EXPECT_EQ(shop.NumeroLingue, 2);
    EXPECT_EQ(QStringList(storedNames()).join(QLatin1Char('|')).toStdString(), "italiano|inglese||");
    EXPECT_TRUE(switched.isEmpty());

    // Table lingue cannot be written: a message, the dialog stays open, nothing changes.
    shop.DatabaseNegozio->execute(QStringLiteral("DROP TABLE lingue"));
    // Captures the message box in place of showing it, so the text and icon can be checked.
    ScriptedInteraction user;
    frmLingue f(shop, program.path(), setLingua);
    // Shown so that isVisible can tell whether the failed OK kept the dialog open.
    f.show();
    number(f)->setCurrentIndex(0);
    click(f, "cmdOK");
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.tag(), QString());
    EXPECT_TRUE(user.lastMessage().text.startsWith(QStringLiteral("Impossibile salvare la configurazione delle lingue: ")));
    EXPECT_EQ(user.lastMessage().icon, MsgIcon::Critical);
    EXPECT_EQ(shop.NumeroLingue, 2);
    EXPECT_EQ(shop.NomiLingue, before.NomiLingue);
    EXPECT_TRUE(switched.isEmpty());
}

TEST_F(LanguageDialog, FewModulesFillWhatTheyCan)
{
    TempDir one;
    writeBytes(one.file(QStringLiteral("languages/italiano.lng")), "");
    shop.NomiLingue = { QStringLiteral("italiano"), QString(), QString(), QString() };
    shop.NumeroLingue = 1;
    frmLingue f(shop, one.path(), setLingua);
    // With a single module there is no second entry, so the new row gets the only one, "italiano".
    number(f)->setCurrentIndex(1);
    EXPECT_EQ(rows(f).toStdString(), "italiano|italiano|-|-");

    TempDir none;
    frmLingue g(shop, none.path(), setLingua);
    number(g)->setCurrentIndex(2);
    // With no modules at all, the new third row stays enabled but empty.
    EXPECT_EQ(rows(g).toStdString(), "italiano|||-");
}

TEST(LanguageInfo, ShowsTheTextsAndCloses)
{
    frmInfoLingua f;
    EXPECT_EQ(f.windowTitle().toStdString(), "Mercatix - Informazioni sulle lingue");
    QStringList texts;
    for (const QLabel* l : f.findChildren<QLabel*>())
        texts << l->text();
    const QString all = texts.join(QLatin1Char('\n'));
    for (const char* part : { "Invio informazioni sulla lingua", "PAY1_IDLANGUAGE", "Configuazione - Campi e parametri",
                              "il contratto &quot;BASIC&quot; non lo prevede",
                              "<b>In caso di dubbio lasciare la checkbox deselezionata (vuota).</b>" })
        EXPECT_TRUE(all.contains(QString::fromUtf8(part))) << part;
    // An exact count, so any added or removed label fails even when the checked texts are still
    // present.
    EXPECT_EQ(texts.size(), 7);
    f.show();
    f.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Accepted);
}
