// The showcase settings dialog offscreen on a real settings record: what it shows for stored
// values, what OK stores, and that Annulla stores nothing.
#include "common/testutil.h"
#include "generation/ui/frmvetrina.h"
#include "platform/db/datasource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace mx;
using namespace mx::test;

namespace {

// The two stored styles that, together with the alignment word, pick one of the five alignment
// buttons.
const QString kFloatLeft = QStringLiteral("style=\"float: left\"");
const QString kFloatRight = QStringLiteral("style=\"float: right\"");

// The shop's generale record behind the main window's data source.
class ShowcaseDialog : public ::testing::Test {
protected:
    // Each test works on its own copy of the shipped empty catalog, opened exclusively, with the
    // data source over generale.
    void SetUp() override
    {
        const QString path = dir.file(QStringLiteral("catalog.mdb"));
        writeBytes(path, readBytes(builtProgramDir() + QStringLiteral("/new/catalog.mdb")));
        db = Database::open(path, OpenMode::Exclusive);
        data.setDatabase(db);
        data.setRecordSource(QStringLiteral("generale"));
    }

    void store(const Value& align, const Value& style, const Value& options, const Value& size, const Value& columns,
               const Value& single)
    {
        // No WHERE clause, so every generale row gets the values; the refresh makes the data
        // source see them before a dialog opens.
        db.execute(QStringLiteral("UPDATE generale SET vetalign = ?, vetalignstyle = ?, vetopzioni = ?, vetsize = ?, "
                                  "colonnevetrina = ?, singleitem_vet = ?"),
                   { align, style, options, size, columns, single });
        ASSERT_TRUE(data.refresh());
    }

    QList<Value> stored()
    {
        // The column order differs from store: alignment, style, size, columns, options, single
        // item; the index checks below follow this order.
        return db.query(QStringLiteral("SELECT vetalign, vetalignstyle, vetsize, colonnevetrina, vetopzioni, singleitem_vet FROM generale")).first();
    }

    template <class W>
    static W* control(const frmVetrina& f, const QString& name)
    {
        W* w = f.findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // Returns the index of the checked alignment button, or -1 when none is checked.
    static int checkedAlignment(const frmVetrina& f)
    {
        int found = -1;
        for (int i = 0; i < 5; ++i) {
            if (control<QRadioButton>(f, QStringLiteral("optAllineamento_%1").arg(i))->isChecked())
                found = i;
        }
        return found;
    }
    // Packs box i into bit i: boxes 0 and 3 ticked give 9.
    static int ticked(const frmVetrina& f)
    {
        int bits = 0;
        for (int i = 0; i < 5; ++i) {
            if (control<QCheckBox>(f, QStringLiteral("chkOpzioni_%1").arg(i))->isChecked())
                bits |= 1 << i;
        }
        return bits;
    }

    TempDir dir;
    Database db;
    DataSource data;
};

} // namespace

TEST_F(ShowcaseDialog, ShowsTheStoredSettings)
{
    const struct {
        const char* name;
        Value align, style, options, size, columns, single;
        int alignment;
        int bits;
        const char* sizeText;
        const char* columnsText;
        bool singleItem;
    } cases[] = {
        { "right with float right, options 9, sizes out of range", QStringLiteral("right"), kFloatRight, 9, 0, 10, true, 4, 9, "2", "3", true },
        { "right without style, all fields, size 7", QStringLiteral("right"), QString(), 31, 7, 6, false, 2, 31, "2", "6", false },
        { "left with float left", QStringLiteral("left"), kFloatLeft, 2, 1, 1, false, 3, 2, "1", "1", false },
        { "left with the other float", QStringLiteral("left"), kFloatRight, 0, 6, 2, false, 0, 0, "6", "2", false },
        { "center", QStringLiteral("center"), kFloatLeft, 16, 3, 4, false, 1, 16, "3", "4", false },
        { "an unknown alignment selects nothing; Nulls", QStringLiteral("justify"), Value(), Value(), Value(), Value(), Value(), -1, 0, "2", "3", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store(c.align, c.style, c.options, c.size, c.columns, c.single);
        // The dialog reads the stored values when it is built.
        frmVetrina f(data);
        EXPECT_EQ(f.windowTitle().toStdString(), "Mercatix - Impostazioni vetrina");
        EXPECT_EQ(checkedAlignment(f), c.alignment);
        EXPECT_EQ(ticked(f), c.bits);
        EXPECT_EQ(control<QComboBox>(f, QStringLiteral("cboSize"))->currentText().toStdString(), c.sizeText);
        EXPECT_EQ(control<QComboBox>(f, QStringLiteral("cboColonne"))->currentText().toStdString(), c.columnsText);
        EXPECT_EQ(control<QRadioButton>(f, QStringLiteral("optLink_1"))->isChecked(), c.singleItem);
        // A Null single-item value counts as false and selects optLink_0.
        EXPECT_EQ(control<QRadioButton>(f, QStringLiteral("optLink_0"))->isChecked(), !c.singleItem);
        auto* miniatura = control<QCheckBox>(f, QStringLiteral("chkMiniatura"));
        // The thumbnail box is checked and locked whatever is stored.
        EXPECT_TRUE(miniatura->isChecked() && !miniatura->isEnabled());
    }
}

TEST_F(ShowcaseDialog, OkStoresEveryControl)
{
    const struct {
        int alignment; // -1: leave none selected
        int bits;
        int size, columns;
        bool single;
        const char* align;
        QString style;
    } cases[] = {
        { 4, 31, 5, 6, true, "right", kFloatRight },
        { 3, 0, 1, 1, false, "left", kFloatLeft },
        { 1, 9, 2, 3, false, "center", {} },
        { 2, 2, 6, 2, true, "right", {} },
        { -1, 4, 3, 3, false, "center", {} }, // nothing selected: center without style
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alignment);
        // An unknown alignment word leaves no button checked, so the case with -1 sees OK's choice
        // for no selection.
        store(QStringLiteral("qualcosa"), kFloatLeft, 0, 2, 3, false);
        frmVetrina f(data);
        if (c.alignment >= 0)
            control<QRadioButton>(f, QStringLiteral("optAllineamento_%1").arg(c.alignment))->setChecked(true);
        for (int i = 0; i < 5; ++i)
            control<QCheckBox>(f, QStringLiteral("chkOpzioni_%1").arg(i))->setChecked((c.bits >> i) & 1);
        control<QComboBox>(f, QStringLiteral("cboSize"))->setCurrentText(QString::number(c.size));
        control<QComboBox>(f, QStringLiteral("cboColonne"))->setCurrentText(QString::number(c.columns));
        control<QRadioButton>(f, QStringLiteral("optLink_%1").arg(c.single ? 1 : 0))->setChecked(true);
        control<QPushButton>(f, QStringLiteral("cmdOK"))->click();
        // OK answers the literal text "OK" as its tag.
        EXPECT_EQ(f.tag().toStdString(), "OK");
        EXPECT_EQ(f.result(), QDialog::Accepted);
        const QList<Value> s = stored();
        EXPECT_EQ(s[0].toString().toStdString(), c.align);
        EXPECT_EQ(s[1].toString(), c.style);
        EXPECT_EQ(s[2].toInt(), c.size);
        EXPECT_EQ(s[3].toInt(), c.columns);
        EXPECT_EQ(s[4].toInt(), c.bits);
        EXPECT_EQ(s[5].toBool(), c.single);
    }

    // Out-of-range stored values open at 2 and 3, and OK then stores those.
    store(QStringLiteral("left"), QString(), 0, 9, 0, false);
    frmVetrina f(data);
    control<QPushButton>(f, QStringLiteral("cmdOK"))->click();
    EXPECT_EQ(stored()[2].toInt(), 2);
    EXPECT_EQ(stored()[3].toInt(), 3);
}

TEST_F(ShowcaseDialog, AnnullaStoresNothing)
{
    store(QStringLiteral("right"), kFloatRight, 9, 4, 5, true);
    // Read straight from the database, so the comparison sees only what was actually written.
    const QList<Value> before = stored();
    frmVetrina f(data);
    control<QRadioButton>(f, QStringLiteral("optAllineamento_0"))->setChecked(true);
    for (int i = 0; i < 5; ++i)
        control<QCheckBox>(f, QStringLiteral("chkOpzioni_%1").arg(i))->setChecked(true);
    control<QComboBox>(f, QStringLiteral("cboSize"))->setCurrentIndex(0);
    control<QComboBox>(f, QStringLiteral("cboColonne"))->setCurrentIndex(0);
    control<QRadioButton>(f, QStringLiteral("optLink_0"))->setChecked(true);
    control<QPushButton>(f, QStringLiteral("cmdAnnulla"))->click();
    EXPECT_EQ(f.tag(), QString());
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(stored(), before);
    ASSERT_TRUE(data.refresh()); // nothing was pending either
    EXPECT_EQ(stored(), before);

    // Help: the button and F1 anywhere in the window.
    QSignalSpy help(&f, &frmVetrina::guida);
    control<QPushButton>(f, QStringLiteral("cmdHelp"))->click();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // F1 goes to a combo box, a child of the dialog, to show it works anywhere in the window.
    QApplication::sendEvent(control<QComboBox>(f, QStringLiteral("cboSize")), &f1);
    ASSERT_EQ(help.count(), 2);
    EXPECT_EQ(help.at(1).at(0).toString().toStdString(), "pagine/vetrina.htm");
}
