// A list grid bound to a data source: it reads only the rows it shows, follows the data
// source's moves and record sets, moves the data source when a row is chosen (not when the
// data source refuses to leave its record), and binds again when its rows vanish under it.
#include "common/testutil.h"
#include "platform/db/database.h"
#include "platform/db/datasource.h"
#include "platform/ui/datagrid.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace mx;

namespace {

class GridTest : public ::testing::Test {
protected:
    GridTest()
    {
        db = Database::create(tmp.file(QStringLiteral("catalog.mdb")));
        db.execute(QStringLiteral("CREATE TABLE articoli (ID COUNTER PRIMARY KEY, catID TEXT(10), ordinamento LONG, "
                                  "codice TEXT(20), prezzo CURRENCY)"));
        Transaction tx(db);
        for (int i = 1; i <= 2000; ++i)
            db.execute(QStringLiteral("INSERT INTO articoli (catID, ordinamento, codice, prezzo) VALUES (?, ?, ?, ?)"),
                       { Value(i <= 1500 ? QStringLiteral("a") : QStringLiteral("b")), Value(i), Value(QStringLiteral("C%1").arg(i)),
                         Value(Currency::fromRaw(i * 10000)) });
        tx.commit();
        source.setDatabase(db);
        bind(QStringLiteral("a"));
        grid.resize(300, 200);
        grid.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    ~GridTest() override { source.close(); }
    void bind(const QString& cat)
    {
        source.setRecordSource(QStringLiteral("SELECT * FROM articoli WHERE catID = ? ORDER BY ordinamento"), { Value(cat) });
        ASSERT_TRUE(source.refresh());
    }
    QString codice() const { return source.field(QStringLiteral("codice")).toString(); }

    test::TempDir tmp;
    Database db;
    DataSource source;
    DataGrid grid { source,
                    { { QStringLiteral("codice"), QStringLiteral("codice"), {} },
                      { QStringLiteral("prezzo"), QStringLiteral("prezzo"),
                        [](const Value& v) { return QStringLiteral("%1 euro").arg(v.toCurrency().raw() / 10000); } } } };
};

} // namespace

TEST_F(GridTest, ReadsOnlyTheRowsItShowsAndFollowsTheDataSource)
{
    grid.viewport()->repaint();
    EXPECT_EQ(grid.rowCount(), 1500);
    EXPECT_GT(grid.gridModel()->rowsRead(), 0);
    EXPECT_LT(grid.gridModel()->rowsRead(), 40);
    EXPECT_EQ(grid.cellText(0, 1), QStringLiteral("1 euro"));
    EXPECT_EQ(grid.currentRow(), 0);

    // The data source moves: the grid's row follows, and shows it.
    source.moveLast();
    EXPECT_EQ(grid.currentRow(), 1499);
    grid.viewport()->repaint();
    EXPECT_LT(grid.gridModel()->rowsRead(), 80);

    // Another record set: the rows are read again.
    bind(QStringLiteral("b"));
    EXPECT_EQ(grid.rowCount(), 500);
    EXPECT_EQ(grid.currentRow(), 0);
    EXPECT_EQ(grid.cellText(0, 0), QStringLiteral("C1501"));

    // A saved change shows once the owner says the rows changed.
    source.setField(QStringLiteral("codice"), Value(QStringLiteral("NUOVO")));
    source.updateRecord();
    grid.gridModel()->rowsChanged();
    EXPECT_EQ(grid.cellText(0, 0), QStringLiteral("NUOVO"));
}

TEST_F(GridTest, AChosenRowMovesTheDataSourceUnlessItRefusesToLeave)
{
    grid.setCurrentRow(5);
    EXPECT_EQ(codice(), QStringLiteral("C6"));
    bool refuse = true;
    QObject::connect(&source, &DataSource::validate, [&](DataSource::Action, bool* cancel) { *cancel = refuse; });
    grid.setCurrentRow(9);
    EXPECT_EQ(codice(), QStringLiteral("C6"));
    EXPECT_EQ(grid.currentRow(), 5);
    refuse = false;
    grid.setCurrentRow(9);
    EXPECT_EQ(codice(), QStringLiteral("C10"));
}

TEST_F(GridTest, RowsThatVanishUnderTheGridMakeItBindAgain)
{
    // Deleted behind the data source's back: reading them fails, and the grid binds again
    // to what the data source holds (as a grid that cannot read is bound again).
    db.execute(QStringLiteral("DELETE FROM articoli WHERE ordinamento BETWEEN 1001 AND 1010"));
    QSignalSpy resets(grid.gridModel(), &QAbstractItemModel::modelReset);
    EXPECT_EQ(grid.cellText(1000, 0), QString());
    QApplication::processEvents();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(grid.cellText(999, 0), QStringLiteral("C1000"));
    // The data source, refreshed, no longer holds them.
    bind(QStringLiteral("a"));
    EXPECT_EQ(grid.rowCount(), 1490);
    EXPECT_EQ(grid.cellText(1000, 0), QStringLiteral("C1011"));
}
