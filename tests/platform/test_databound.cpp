// The data-bound controls beyond the binder's boxes: a list whose entries come from one data
// source and whose value is a field of another, option buttons over a hidden box, and a grid
// whose cells the user edits (written when the row is left, refusals reported).
#include "common/testutil.h"
#include "platform/db/database.h"
#include "platform/db/datasource.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/fieldbinder.h"
#include "platform/ui/optiongroup.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace mx;

namespace {

class Bound : public ::testing::Test {
protected:
    Bound()
    {
        db = Database::create(tmp.file(QStringLiteral("catalog.mdb")));
        db.executeScript(QStringLiteral(
            "CREATE TABLE zone (zona INTEGER, nomezona TEXT(50));"
            "INSERT INTO zone VALUES (1, 'Italia'), (2, 'Europa'), (3, 'Mondo');"
            "CREATE TABLE paesi (ID COUNTER PRIMARY KEY, strID TEXT(50), paese TEXT(50), zona INTEGER, peso SINGLE);"
            "INSERT INTO paesi VALUES (1, '1', 'Italia', 1, 0.5), (2, '2', 'France', 2, 1), (3, '3', 'USA', 3, 2);"
            "CREATE TABLE pagamento (paesesel TEXT(50), imppeso INTEGER);"
            "INSERT INTO pagamento VALUES ('2', 1);"));
        for (auto [s, table] : { std::pair { &zone, "zone" }, { &paesi, "paesi" }, { &pagamento, "pagamento" } }) {
            s->setDatabase(db);
            s->setRecordSource(QLatin1String(table));
            EXPECT_TRUE(s->refresh());
        }
        QObject::connect(&paesi, &DataSource::error, [this](const DbError& e) { errors << e.kind(); });
    }
    ~Bound() override
    {
        for (DataSource* s : { &zone, &paesi, &pagamento })
            s->close();
    }
    Value stored(const QString& sql) { return db.scalar(sql); }

    test::TempDir tmp;
    Database db;
    DataSource zone, paesi, pagamento;
    QList<DbErrorKind> errors;
};

TEST_F(Bound, AListFromOneSourceWritesTheFieldOfAnother)
{
    DataCombo zona;
    zona.setRowSource(zone, QStringLiteral("nomezona"), QStringLiteral("zona"));
    zona.bind(paesi, QStringLiteral("zona"));
    EXPECT_EQ(zona.count(), 3);
    EXPECT_EQ(zona.currentText(), QStringLiteral("Italia")); // country 1, zone 1
    ASSERT_TRUE(paesi.moveLast());
    EXPECT_EQ(zona.currentText(), QStringLiteral("Mondo"));

    // The user's choice is a pending edit of the country, written when the country is left.
    QSignalSpy chosen(&zona, &DataCombo::chosen);
    zona.setCurrentIndex(1);
    emit zona.activated(1);
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_EQ(paesi.field(QStringLiteral("zona")), Value(2));
    EXPECT_EQ(stored(QStringLiteral("SELECT zona FROM paesi WHERE ID = 3")), Value(3));
    ASSERT_TRUE(paesi.moveFirst());
    EXPECT_EQ(stored(QStringLiteral("SELECT zona FROM paesi WHERE ID = 3")), Value(2));
    EXPECT_EQ(zona.currentText(), QStringLiteral("Italia"));

    // A stored value the list lacks shows no entry; refill keeps the entry shown.
    db.execute(QStringLiteral("UPDATE paesi SET zona = 9 WHERE ID = 2"));
    ASSERT_TRUE(paesi.moveNext());
    EXPECT_EQ(zona.currentIndex(), -1);
    EXPECT_EQ(zona.boundText(), QString());
    ASSERT_TRUE(paesi.moveFirst());
    db.execute(QStringLiteral("INSERT INTO zone VALUES (4, 'Luna')"));
    zone.refresh();
    zona.refill();
    EXPECT_EQ(zona.count(), 4);
    EXPECT_EQ(zona.currentText(), QStringLiteral("Italia"));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Bound, TheRowSourceIsReadWithoutMovingIt)
{
    DataCombo paese;
    paese.setRowSource(paesi, QStringLiteral("paese"), QStringLiteral("strID"));
    paese.bind(pagamento, QStringLiteral("paesesel"));
    ASSERT_TRUE(paesi.moveLast());
    paese.refill();
    EXPECT_EQ(paesi.field(QStringLiteral("paese")), Value(QStringLiteral("USA")));
    EXPECT_EQ(paese.currentText(), QStringLiteral("France"));
    EXPECT_EQ(paese.boundText(), QStringLiteral("2"));
    paese.setCurrentIndex(2);
    emit paese.activated(2);
    ASSERT_TRUE(pagamento.updateRecord());
    EXPECT_EQ(stored(QStringLiteral("SELECT paesesel FROM pagamento")), Value(QStringLiteral("3")));
}

TEST_F(Bound, OptionButtonsFollowTheHiddenBoxAndWriteIntoIt)
{
    FieldBinder binder(pagamento, FieldBinder::Write::OnSave);
    QLineEdit hidden;
    binder.bind(&hidden, QStringLiteral("imppeso"));
    QRadioButton amount, weight;
    OptionGroup group(&hidden, { &amount, &weight }, &binder);
    QList<int> shown;
    QObject::connect(&group, &OptionGroup::chosen, [&shown](int i) { shown << i; });
    binder.show();
    EXPECT_TRUE(weight.isChecked()); // stored 1
    EXPECT_EQ(group.current(), 1);

    // A click writes its index with the next save of the record; the record's text chooses.
    amount.click();
    EXPECT_TRUE(amount.isChecked());
    EXPECT_EQ(hidden.text(), QStringLiteral("0"));
    EXPECT_EQ(stored(QStringLiteral("SELECT imppeso FROM pagamento")), Value(1));
    ASSERT_TRUE(pagamento.updateRecord());
    EXPECT_EQ(stored(QStringLiteral("SELECT imppeso FROM pagamento")), Value(0));
    for (auto [text, option] : { std::pair { "", 0 }, { "0", 0 }, { "1", 1 }, { "7", 1 }, { "abc", 0 } }) {
        hidden.setText(QString::fromLatin1(text));
        EXPECT_EQ(group.current(), option) << text;
        EXPECT_TRUE((option == 0 ? amount : weight).isChecked()) << text;
    }
    EXPECT_EQ(shown.mid(0, 2), (QList<int> { 1, 0 }));
}

class EditGrid : public Bound {
protected:
    GridColumn column(const char* field, bool editable)
    {
        GridColumn c { QString(), QLatin1String(field), {} };
        c.editable = editable;
        return c;
    }
    void edit(int row, int col, const QString& text) { grid.gridModel()->setData(grid.gridModel()->index(row, col), text); }

    DataGrid grid { paesi, { column("paese", false), column("peso", true), column("zona", true) } };
};

TEST_F(EditGrid, EditsReachTheRecordWhenTheRowIsLeft)
{
    EXPECT_FALSE(grid.gridModel()->flags(grid.gridModel()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(grid.gridModel()->flags(grid.gridModel()->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_EQ(grid.cellText(0, 1), QStringLiteral("0,5")); // numbers in the regional form

    // An edit of row 2 makes it current; the cell shows the edit before it is written.
    edit(1, 1, QStringLiteral("2,25"));
    EXPECT_EQ(paesi.field(QStringLiteral("paese")), Value(QStringLiteral("France")));
    EXPECT_EQ(grid.cellText(1, 1), QStringLiteral("2,25"));
    EXPECT_EQ(stored(QStringLiteral("SELECT peso FROM paesi WHERE ID = 2")), Value(1.0));
    edit(2, 2, QStringLiteral("1")); // row 3: row 2 is written on the way
    EXPECT_EQ(stored(QStringLiteral("SELECT peso FROM paesi WHERE ID = 2")), Value(2.25));
    ASSERT_TRUE(paesi.moveFirst());
    EXPECT_EQ(stored(QStringLiteral("SELECT zona FROM paesi WHERE ID = 3")), Value(1));
    EXPECT_EQ(grid.rowCount(), 3); // nothing added or deleted
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(EditGrid, RefusedEditsAreReportedAndTheCellShowsTheRecord)
{
    QSignalSpy refused(grid.gridModel(), &DataGridModel::cellRefused);
    edit(0, 1, QStringLiteral("abc"));
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.first().at(0).toString(), QStringLiteral("peso"));
    EXPECT_EQ(grid.cellText(0, 1), QStringLiteral("0,5"));

    // A value out of the column's range: the data source's error, the record's value shown.
    edit(0, 2, QStringLiteral("99999999999"));
    EXPECT_EQ(errors, QList<DbErrorKind> { DbErrorKind::TypeMismatch });
    EXPECT_EQ(grid.cellText(0, 2), QStringLiteral("1"));

    // A write the database refuses when the row is left: reported, the row stays current.
    db.execute(QStringLiteral("CREATE TEMP TRIGGER no_zone BEFORE UPDATE OF zona ON paesi "
                              "BEGIN SELECT RAISE(ABORT, 'zona bloccata'); END"));
    errors.clear();
    edit(0, 2, QStringLiteral("3"));
    EXPECT_FALSE(paesi.moveNext());
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(paesi.field(QStringLiteral("paese")), Value(QStringLiteral("Italia")));
    EXPECT_EQ(stored(QStringLiteral("SELECT zona FROM paesi WHERE ID = 1")), Value(1));
    paesi.cancelUpdate();
}

} // namespace
