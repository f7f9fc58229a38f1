// The binder of controls to data-source fields: check boxes (a Yes/No field shows by the
// program's one rule, Null as the box's third state, and the user's clicks store Yes or No),
// numbers in the Italian form, refusals that are reported and never dropped silently, texts
// that are no numbers, and list-only combo boxes.
#include "common/testutil.h"
#include "platform/ui/fieldbinder.h"
#include "platform/db/database.h"
#include "platform/db/datasource.h"
#include "platform/db/value.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace mx;

namespace {

TEST(FieldBinder, YesNoFieldShowsByTheCheckBoxRuleAndClicksStoreYesOrNo)
{
    const struct {
        const char* stored;
        Qt::CheckState shown;
    } cases[] = {
        { "0", Qt::Unchecked }, { "1", Qt::Checked }, { "-1", Qt::Checked }, { "NULL", Qt::PartiallyChecked },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        test::TempDir tmp;
        Database db = Database::create(tmp.file(QStringLiteral("catalog.mdb")));
        db.execute(QStringLiteral("CREATE TABLE generale (ID COUNTER PRIMARY KEY, autoredirect YESNO)"));
        db.execute(QStringLiteral("INSERT INTO generale (autoredirect) VALUES (") + QLatin1String(c.stored)
                   + QStringLiteral(")"));
        DataSource generale;
        generale.setDatabase(db);
        generale.setRecordSource(QStringLiteral("generale"));
        QCheckBox box;
        FieldBinder binder(generale);
        binder.bind(&box, QStringLiteral("autoredirect"));
        ASSERT_TRUE(generale.refresh());
        binder.show();

        const Value field = generale.field(QStringLiteral("autoredirect"));
        EXPECT_EQ(box.checkState(), c.shown);
        EXPECT_EQ(int(c.shown == Qt::PartiallyChecked ? kUndetermined : c.shown == Qt::Checked ? kChecked : kUnchecked),
                  checkBoxValue(field));
        EXPECT_EQ(box.isTristate(), field.isNull());

        // Clicks alternate between ticked and clear and store that; the third state never comes
        // back while the field holds a value.
        for (int click = 0; click < 3; ++click) {
            box.click();
            EXPECT_NE(box.checkState(), Qt::PartiallyChecked) << click;
            const Value stored = generale.field(QStringLiteral("autoredirect"));
            EXPECT_FALSE(stored.isNull()) << click;
            EXPECT_EQ(stored.toBool(), box.checkState() == Qt::Checked) << click;
        }
        generale.close();
    }
}

} // namespace

namespace {

// A record of each kind a panel binds, in one table.
class BinderTest : public ::testing::Test {
protected:
    BinderTest()
    {
        db = Database::create(tmp.file(QStringLiteral("catalog.mdb")));
        db.executeScript(QStringLiteral(
            "CREATE TABLE articoli (ID COUNTER PRIMARY KEY, codice TEXT(10), prezzo CURRENCY, peso SINGLE, "
            "maxarticoli INTEGER, template TEXT(50));"
            "INSERT INTO articoli (codice, prezzo, peso, maxarticoli, template) VALUES ('A1', 55000, 0.25, 10, 'modello2');"
            "INSERT INTO articoli (codice, prezzo) VALUES ('A2', 10000)"));
        source.setDatabase(db);
        source.setRecordSource(QStringLiteral("SELECT * FROM articoli ORDER BY ID"));
        QObject::connect(&source, &DataSource::error, [this](const DbError& e) { errors << e.kind(); });
        models.addItems({ QStringLiteral("modello1"), QStringLiteral("modello2") });
        binder.bind(&codice, QStringLiteral("codice"));
        binder.bind(&prezzo, QStringLiteral("prezzo"));
        binder.bind(&peso, QStringLiteral("peso"));
        binder.bind(&max, QStringLiteral("maxarticoli"));
        binder.bind(&models, QStringLiteral("template"));
        binder.bind(&label, QStringLiteral("codice"));
        EXPECT_TRUE(source.refresh());
    }
    ~BinderTest() override { source.close(); }

    // Types text into a box as the user does (the edit signal, not a program's setText).
    static void type(QLineEdit& box, const QString& text)
    {
        box.selectAll();
        box.insert(text);
    }
    // A field of the first or second record as stored.
    Value stored(const char* field, int record = 1)
    {
        return db.scalar(QStringLiteral("SELECT %1 FROM articoli ORDER BY ID LIMIT 1 OFFSET %2")
                             .arg(QString::fromUtf8(field))
                             .arg(record - 1));
    }

    test::TempDir tmp;
    Database db;
    DataSource source;
    FieldBinder binder { source, FieldBinder::Write::OnSave };
    QLineEdit codice, prezzo, peso, max;
    QComboBox models;
    QLabel label;
    QList<DbErrorKind> errors;
};

} // namespace

TEST_F(BinderTest, NumbersShowAndReadInTheItalianForm)
{
    EXPECT_EQ(prezzo.text(), QStringLiteral("5,5"));
    EXPECT_EQ(peso.text(), QStringLiteral("0,25"));
    EXPECT_EQ(max.text(), QStringLiteral("10"));
    EXPECT_EQ(models.currentText(), QStringLiteral("modello2"));
    EXPECT_EQ(label.text(), QStringLiteral("A1"));

    const struct {
        const char* typed;
        qint64 raw; // as stored: ten-thousandths
    } prices[] = { { "1.234,5", 12345000 }, { "7", 70000 }, { "0,05", 500 }, { "5,5", 55000 } };
    for (const auto& p : prices) {
        type(prezzo, QString::fromUtf8(p.typed));
        // The edit waits in the box until the data source saves.
        EXPECT_NE(stored("prezzo"), Value(p.raw)) << p.typed;
        ASSERT_TRUE(source.updateRecord()) << p.typed;
        EXPECT_EQ(stored("prezzo"), Value(p.raw)) << p.typed;
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(BinderTest, ARefusedValueIsReportedAndTheBoxShowsTheStoredValueAgain)
{
    // Out of the column's range, and longer than the column: each refused with the data
    // source's error, the box back to the stored value, the rest of the record saved.
    type(max, QStringLiteral("99999"));
    type(codice, QStringLiteral("ABCDEFGHIJKL"));
    type(peso, QStringLiteral("1,5"));
    ASSERT_TRUE(source.updateRecord());
    EXPECT_EQ(errors, (QList<DbErrorKind> { DbErrorKind::TypeMismatch, DbErrorKind::TypeMismatch }));
    EXPECT_EQ(max.text(), QStringLiteral("10"));
    EXPECT_EQ(codice.text(), QStringLiteral("A1"));
    EXPECT_EQ(stored("maxarticoli"), Value(10));
    EXPECT_EQ(stored("codice"), Value(QStringLiteral("A1")));
    EXPECT_EQ(stored("peso"), Value(1.5));
    EXPECT_FALSE(binder.pending());
}

TEST_F(BinderTest, ATextThatIsNoNumberStopsTheSaveUnlessItsHandlerMendsIt)
{
    QStringList reported;
    QObject::connect(&binder, &FieldBinder::conversionError, [&](const QStringList& f) { reported << f; });
    type(prezzo, QStringLiteral("abc"));
    EXPECT_FALSE(source.moveNext());
    EXPECT_TRUE(source.saveStopped());
    EXPECT_EQ(reported, QStringList { QStringLiteral("prezzo") });
    EXPECT_EQ(source.field(QStringLiteral("codice")), Value(QStringLiteral("A1"))); // did not move
    EXPECT_EQ(prezzo.text(), QStringLiteral("abc"));
    EXPECT_TRUE(binder.pending());

    // A handler that sets the box lets the save and the move go on.
    QObject::connect(&binder, &FieldBinder::conversionError, [&] { binder.setText(&prezzo, QStringLiteral("0")); });
    EXPECT_TRUE(source.moveNext());
    EXPECT_FALSE(source.saveStopped());
    EXPECT_EQ(stored("prezzo"), Value(0)); // ten-thousandths as stored
    EXPECT_EQ(codice.text(), QStringLiteral("A2"));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(BinderTest, AListOnlyComboShowsNoEntryForAValueItsListLacks)
{
    db.execute(QStringLiteral("UPDATE articoli SET template = 'altro' WHERE ID = 2"));
    ASSERT_TRUE(source.moveNext());
    EXPECT_EQ(models.currentIndex(), -1);
    EXPECT_TRUE(errors.isEmpty());
    models.setCurrentIndex(0);
    emit models.activated(0); // the user's choice
    ASSERT_TRUE(source.updateRecord());
    EXPECT_EQ(stored("template", 2), Value(QStringLiteral("modello1")));
}

// SalvaRecord writes the boxes' edits, then the boxes show the stored record, without a move.
// An edit the record refuses is reported and dropped: afterwards boxes and record agree.
TEST_F(BinderTest, SalvaRecordWritesTheBoxesThenShowsTheStoredRecord)
{
    int repositions = 0;
    QObject::connect(&source, &DataSource::reposition, [&] { ++repositions; });
    type(prezzo, QStringLiteral("7"));
    type(peso, QStringLiteral("1,50"));
    source.SalvaRecord();
    EXPECT_EQ(stored("prezzo"), Value(70000));
    EXPECT_EQ(stored("peso"), Value(1.5));
    EXPECT_EQ(peso.text(), QStringLiteral("1,5"));
    EXPECT_FALSE(binder.pending());
    EXPECT_EQ(repositions, 0);

    type(prezzo, QStringLiteral("abc")); // no handler mends it: the save stops
    source.SalvaRecord();
    EXPECT_EQ(prezzo.text(), QStringLiteral("7"));
    EXPECT_FALSE(binder.pending());

    db.executeScript(QStringLiteral("CREATE TRIGGER nessuna BEFORE UPDATE ON articoli BEGIN SELECT RAISE(ABORT, 'no'); END"));
    type(codice, QStringLiteral("B1"));
    source.SalvaRecord();
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(codice.text(), QStringLiteral("A1"));
    EXPECT_EQ(source.field(QStringLiteral("codice")), Value(QStringLiteral("A1")));
    EXPECT_TRUE(source.moveNext()); // nothing left pending to fail again
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(label.text(), QStringLiteral("A2"));
}
