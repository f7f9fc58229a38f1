// The custom tags editor offscreen on a shop and a program folder: the load, typing and scope,
// new and deleted lines, what OK writes (files, backups, the switch), that Annulla writes
// nothing, and that a save that cannot be completed leaves the previous files in place.
#include "common/testutil.h"
#include "generation/customtags.h"
#include "generation/tagfiles.h"
#include "generation/ui/frmtags.h"
#include "platform/db/datasource.h"
#include "platform/scripted_interaction.h"
#include "shop/shopstate.h"

#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace mx;
using namespace mx::test;

namespace {

// Builds the shop folder with a copy of the built catalog, binds a DataSource to table generale
// and writes the tag files. The dialog reads personaltags through the DataSource and fills tags.
class CustomTagsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        shop.CartellaNegozio = shopDir.path();
        const QString path = shopDir.file(QStringLiteral("catalog.mdb"));
        writeBytes(path, readBytes(builtProgramDir() + QStringLiteral("/new/catalog.mdb")));
        db = Database::open(path, OpenMode::Exclusive);
        data.setDatabase(db);
        data.setRecordSource(QStringLiteral("generale"));
        ASSERT_TRUE(data.refresh());
        writeTagFiles();
    }

    // Two shop tags, two program tags (one of the same name as a shop tag), an old backup.
    void writeTagFiles()
    {
        // The shop backup is removed so each call starts without it;
        // AFailedSaveLeavesThePreviousFiles calls this again for every case.
        QFile::remove(shopFile("shoptag.bak"));
        // Each tag is a "<<5-name>>" line followed by its body lines, all ending in CRLF; orari
        // has a two-line body.
        writeBytes(shopFile("shoptag.tag"), "<<5-logo>>\r\n<img src=\"logo.gif\">\r\n<<5-orari>>\r\nLun-Ven\r\n9-18\r\n");
        // The program file repeats the shop tag name "logo", to test which one wins after a
        // reload.
        writeBytes(programFile("personal.tag"), "<<5-firma>>\r\nIl negozio\r\n<<5-logo>>\r\naltro logo\r\n");
        // A stale backup, so tests can tell whether a save replaces it or leaves it alone.
        writeBytes(programFile("personal.bak"), "vecchio");
    }

    QString shopFile(const char* name) const { return shopDir.file(QLatin1String(name)); }
    QString programFile(const char* name) const { return program.file(QLatin1String(name)); }
    // Reads the column straight from the database, not from the DataSource, so it shows only what
    // was actually written.
    bool personaltags() { return db.scalar(QStringLiteral("SELECT personaltags FROM generale")).toBool(); }

    template <class W>
    static W* control(const frmTags& f, const QString& name)
    {
        W* w = f.findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    static QString lines(const frmTags& f)
    {
        auto* list = control<QListWidget>(f, QStringLiteral("lstTags"));
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out.join(QLatin1Char('|'));
    }
    static void click(const frmTags& f, const char* name) { control<QPushButton>(f, QLatin1String(name))->click(); }
    static QListWidget* list(const frmTags& f) { return control<QListWidget>(f, QStringLiteral("lstTags")); }
    static QLineEdit* name(const frmTags& f) { return control<QLineEdit>(f, QStringLiteral("txtNome")); }
    static QPlainTextEdit* body(const frmTags& f) { return control<QPlainTextEdit>(f, QStringLiteral("txtContenuto")); }
    static QRadioButton* scope(const frmTags& f, int i) { return control<QRadioButton>(f, QStringLiteral("optValidita_%1").arg(i)); }

    TempDir shopDir;
    TempDir program;
    ShopState shop;
    Database db;
    DataSource data;
    TagTables tags;
};

} // namespace

TEST_F(CustomTagsDialog, LoadsBothFilesAndShowsTheSelection)
{
    db.execute(QStringLiteral("UPDATE generale SET personaltags = 1"));
    ASSERT_TRUE(data.refresh());
    // The load replaces this value: after it the shop owns slots 001 and 002. Slots count from 1,
    // so row r starts as slot r+1.
    tags.TagDelNegozio = QStringLiteral("#999"); // an earlier cancelled edit is discarded by the load
    frmTags f(tags, shop, program.path(), data);
    EXPECT_EQ(f.windowTitle().toStdString(), "Mercatix - Tag personalizzati");
    // Shop tags are listed first, then program tags, duplicates included.
    EXPECT_EQ(lines(f).toStdString(), "<<5-logo>>|<<5-orari>>|<<5-firma>>|<<5-logo>>");
    EXPECT_EQ(list(f)->currentRow(), 0);
    EXPECT_EQ(name(f)->text().toStdString(), "logo");
    EXPECT_EQ(body(f)->toPlainText().toStdString(), "<img src=\"logo.gif\">");
    // Scope 1 is "this shop only" and scope 0 is "every shop", as row 2 (firma, from the program
    // file) shows below.
    EXPECT_TRUE(scope(f, 1)->isChecked());
    EXPECT_TRUE(control<QCheckBox>(f, QStringLiteral("chkInterpreta"))->isChecked());
    EXPECT_TRUE(control<QPushButton>(f, QStringLiteral("cmdElimina"))->isEnabled());
    EXPECT_EQ(tags.TagDelNegozio.toStdString(), "#001#002");

    list(f)->setCurrentRow(1);
    EXPECT_EQ(body(f)->toPlainText().toStdString(), "Lun-Ven\n9-18");
    list(f)->setCurrentRow(2);
    EXPECT_TRUE(scope(f, 0)->isChecked());
    // The editor shows bodies with "\n", but the stored body keeps its CRLF. Selecting a row must
    // not write the displayed text back.
    EXPECT_EQ(tags.TestiTagPersonali[2].toStdString(), "Lun-Ven\r\n9-18") << "showing a tag does not change it";

    // No tags at all: an empty, disabled detail.
    QFile::remove(shopFile("shoptag.tag"));
    QFile::remove(programFile("personal.tag"));
    frmTags empty(tags, shop, program.path(), data);
    EXPECT_EQ(list(empty)->count(), 0);
    EXPECT_FALSE(name(empty)->isEnabled() || body(empty)->isEnabled() || scope(empty, 0)->isEnabled());
    EXPECT_FALSE(control<QPushButton>(empty, QStringLiteral("cmdElimina"))->isEnabled());
    // With nothing selected, the hidden third radio is checked, so neither visible scope shows as
    // chosen.
    EXPECT_TRUE(scope(empty, 2)->isChecked() && scope(empty, 2)->isHidden());
}

TEST_F(CustomTagsDialog, NamesAreTypedInLowerCaseFromTheAllowedCharacters)
{
    frmTags f(tags, shop, program.path(), data);
    f.show();
    list(f)->setCurrentRow(2);
    name(f)->selectAll();
    // "Ab.c-_1 " gives "abc-_1": letters are lowered, while dot and space are dropped. The
    // accented key below is dropped too.
    QTest::keyClicks(name(f), QStringLiteral("Ab.c-_1 "));
    QKeyEvent accented(QEvent::KeyPress, Qt::Key_Agrave, Qt::NoModifier, QStringLiteral("\u00e0"));
    QApplication::sendEvent(name(f), &accented);
    QTest::keyClicks(name(f), QStringLiteral("Z"));
    EXPECT_EQ(name(f)->text().toStdString(), "abc-_1z");
    EXPECT_EQ(list(f)->item(2)->text().toStdString(), "<<5-abc-_1z>>");
    // Row 2 is slot 3; the slot name and the list line follow each keystroke.
    EXPECT_EQ(tags.NomiTagPersonali[3].toStdString(), "abc-_1z");
    QTest::keyClick(name(f), Qt::Key_Backspace);
    EXPECT_EQ(name(f)->text().toStdString(), "abc-_1");
    QTest::keyClick(name(f), Qt::Key_V, Qt::ControlModifier); // control characters are dropped too
    EXPECT_EQ(name(f)->text().toStdString(), "abc-_1");

    // A name cleared to nothing empties the line and the slot's name.
    name(f)->clear();
    EXPECT_EQ(list(f)->item(2)->text(), QString());
    EXPECT_EQ(tags.NomiTagPersonali[3], QString());
}

TEST_F(CustomTagsDialog, OkWritesBothFilesWithTheirBackups)
{
    db.execute(QStringLiteral("UPDATE generale SET personaltags = 1"));
    ASSERT_TRUE(data.refresh());
    const QByteArray oldShop = readBytes(shopFile("shoptag.tag"));
    const QByteArray oldPersonal = readBytes(programFile("personal.tag"));
    frmTags f(tags, shop, program.path(), data);

    // Moving orari to every shop means it is saved in personal.tag rather than shoptag.tag.
    list(f)->setCurrentRow(1);            // orari: from the shop to every shop
    scope(f, 0)->setChecked(true);
    list(f)->setCurrentRow(2);            // firma: cleared, so it is not saved
    name(f)->clear();
    click(f, "cmdNuovo");                 // a new tag, for the shop only
    // The new tag goes after the four loaded lines, at row 4.
    EXPECT_EQ(list(f)->currentRow(), 4);
    QTest::keyClicks(name(f), QStringLiteral("nuovo"));
    // Body lines typed with "\n" are saved with CRLF, empty lines included, as the expected file
    // shows.
    body(f)->setPlainText(QStringLiteral("riga 1\n\nriga 3"));
    scope(f, 1)->setChecked(true);
    // Unchecking chkInterpreta is what makes personaltags false after OK.
    control<QCheckBox>(f, QStringLiteral("chkInterpreta"))->setChecked(false);
    click(f, "cmdOK");

    EXPECT_EQ(f.tag().toStdString(), "OK");
    EXPECT_EQ(readBytes(shopFile("shoptag.tag")).toStdString(),
              "<<5-logo>>\r\n<img src=\"logo.gif\">\r\n<<5-nuovo>>\r\nriga 1\r\n\r\nriga 3\r\n");
    // Moved tags come first, then the remaining program tags; the cleared firma is gone.
    EXPECT_EQ(readBytes(programFile("personal.tag")).toStdString(), "<<5-orari>>\r\nLun-Ven\r\n9-18\r\n<<5-logo>>\r\naltro logo\r\n");
    EXPECT_EQ(readBytes(shopFile("shoptag.bak")), oldShop);
    EXPECT_EQ(readBytes(programFile("personal.bak")), oldPersonal) << "the older backup is replaced";
    // No .new file may stay behind: each file is written as .new first and then takes the place of
    // the old file.
    EXPECT_FALSE(QFile::exists(programFile("personal.new")) || QFile::exists(shopFile("shoptag.new")));
    EXPECT_FALSE(personaltags());

    // Read back, the shop's tag wins over the program's tag of the same name.
    TagTables reloaded;
    reloaded.CaricaTagFile(shop, program.path());
    EXPECT_EQ(reloaded.TestoTagPersonale(QStringLiteral("logo")).toStdString(), "<img src=\"logo.gif\">");
    EXPECT_EQ(reloaded.TestoTagPersonale(QStringLiteral("nuovo")).toStdString(), "riga 1\r\n\r\nriga 3");
}

TEST_F(CustomTagsDialog, WithoutShopTagsTheShopFileBecomesItsBackup)
{
    db.execute(QStringLiteral("UPDATE generale SET personaltags = NULL"));
    ASSERT_TRUE(data.refresh());
    frmTags f(tags, shop, program.path(), data);
    EXPECT_FALSE(control<QCheckBox>(f, QStringLiteral("chkInterpreta"))->isChecked()) << "Null counts as false";
    // Both shop tags move to every shop, leaving the shop with none. So shoptag.tag is not
    // rewritten; it only remains as shoptag.bak.
    for (int row : { 0, 1 }) {
        list(f)->setCurrentRow(row);
        scope(f, 0)->setChecked(true);
    }
    control<QCheckBox>(f, QStringLiteral("chkInterpreta"))->setChecked(true);
    click(f, "cmdOK");
    EXPECT_FALSE(QFile::exists(shopFile("shoptag.tag")));
    EXPECT_TRUE(QFile::exists(shopFile("shoptag.bak")));
    EXPECT_EQ(readBytes(programFile("personal.tag")).toStdString(),
              "<<5-logo>>\r\n<img src=\"logo.gif\">\r\n<<5-orari>>\r\nLun-Ven\r\n9-18\r\n<<5-firma>>\r\nIl negozio\r\n"
              "<<5-logo>>\r\naltro logo\r\n");
    EXPECT_TRUE(personaltags());
}

TEST_F(CustomTagsDialog, AnnullaWritesNothing)
{
    const QByteArray oldShop = readBytes(shopFile("shoptag.tag"));
    const QByteArray oldPersonal = readBytes(programFile("personal.tag"));
    // The built catalog has personaltags set, so this test starts with it true.
    ASSERT_TRUE(personaltags()); // as the empty shop comes
    frmTags f(tags, shop, program.path(), data);
    name(f)->setText(QStringLiteral("cambiato"));
    click(f, "cmdNuovo");
    control<QCheckBox>(f, QStringLiteral("chkInterpreta"))->setChecked(false);
    click(f, "cmdAnnulla");
    EXPECT_EQ(f.tag(), QString());
    EXPECT_EQ(readBytes(shopFile("shoptag.tag")), oldShop);
    EXPECT_EQ(readBytes(programFile("personal.tag")), oldPersonal);
    EXPECT_EQ(readBytes(programFile("personal.bak")).toStdString(), "vecchio");
    EXPECT_FALSE(QFile::exists(shopFile("shoptag.bak")));
    EXPECT_TRUE(personaltags());
    // Refreshing must still read true, so nothing was left pending in the DataSource either.
    ASSERT_TRUE(data.refresh()); // nothing pending either
    EXPECT_TRUE(personaltags());
    EXPECT_EQ(tags.NomiTagPersonali[1].toStdString(), "cambiato") << "the edits stay in memory until the next load";
}

TEST_F(CustomTagsDialog, DeleteSelectsTheLineBeforeAndTheLimitStopsNew)
{
    frmTags f(tags, shop, program.path(), data);
    click(f, "cmdElimina"); // the first line: the new first line is selected
    EXPECT_EQ(lines(f).toStdString(), "<<5-orari>>|<<5-firma>>|<<5-logo>>");
    EXPECT_EQ(name(f)->text().toStdString(), "orari");
    // Deleting the first line removes slot 001 from the shop's list.
    EXPECT_EQ(tags.TagDelNegozio.toStdString(), "#002");
    list(f)->setCurrentRow(2);
    // Row 2 is the last line, so the line before it (row 1, firma) is selected.
    click(f, "cmdElimina");
    EXPECT_EQ(list(f)->currentRow(), 1);
    EXPECT_EQ(name(f)->text().toStdString(), "firma");
    click(f, "cmdElimina");
    click(f, "cmdElimina");
    EXPECT_EQ(list(f)->count(), 0);
    EXPECT_FALSE(name(f)->isEnabled());
    EXPECT_EQ(name(f)->text(), QString());

    // 999 slots, deleted ones included: the limit message and no new line.
    QByteArray many;
    // 999 program tags fill every slot. Deleting one does not free its slot, so New is refused and
    // 998 lines remain.
    for (int i = 1; i <= 999; ++i)
        many += "<<5-t" + QByteArray::number(i) + ">>\r\nx\r\n";
    writeBytes(programFile("personal.tag"), many);
    QFile::remove(shopFile("shoptag.tag"));
    ScriptedInteraction user;
    frmTags full(tags, shop, program.path(), data);
    click(full, "cmdElimina");
    click(full, "cmdNuovo");
    EXPECT_EQ(list(full)->count(), 998);
    EXPECT_EQ(user.lastMessage().text.toStdString(), "E' stato raggiunto il numero massimo di tag");
    EXPECT_EQ(user.lastMessage().icon, MsgIcon::Exclamation);
}

// A file that cannot be written: the message, the dialog stays open, the previous tag file and
// its backup stay as they were.
TEST_F(CustomTagsDialog, AFailedSaveLeavesThePreviousFiles)
{
    const struct {
        // The existing comment aside: a folder with a child cannot be replaced by a file, so
        // writing that .new file fails.
        const char* blocked; // a folder standing where the file must be written
        bool personalReplaced;
    } cases[] = { { "personal.new", false }, { "shoptag.new", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blocked);
        writeTagFiles();
        const QString blocked = QString::fromLatin1(c.blocked).startsWith(QLatin1String("personal"))
            ? programFile(c.blocked) : shopFile(c.blocked);
        QDir().mkpath(blocked + QStringLiteral("/x"));
        const QByteArray oldShop = readBytes(shopFile("shoptag.tag"));
        const QByteArray oldPersonal = readBytes(programFile("personal.tag"));
        ScriptedInteraction user;
        frmTags f(tags, shop, program.path(), data);
        f.show();
        // Changes a shop tag (row 0) and a program tag (row 2), so both files must be written.
        body(f)->setPlainText(QStringLiteral("nuovo corpo"));
        list(f)->setCurrentRow(2);
        body(f)->setPlainText(QStringLiteral("nuovo corpo"));
        click(f, "cmdOK");
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.tag(), QString());
        EXPECT_TRUE(user.lastMessage().text.startsWith(QStringLiteral("Impossibile salvare i tag personalizzati")))
            << user.lastMessage().text.toStdString();
        EXPECT_EQ(readBytes(shopFile("shoptag.tag")), oldShop);
        EXPECT_FALSE(QFile::exists(shopFile("shoptag.bak")));
        EXPECT_EQ(readBytes(programFile("personal.tag")) != oldPersonal, c.personalReplaced);
        EXPECT_EQ(readBytes(programFile("personal.bak")) == oldPersonal, c.personalReplaced);
        // The blocking folder is removed so the next case starts from clean files.
        QDir(blocked).removeRecursively();
    }
}
