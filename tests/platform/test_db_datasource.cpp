// Data sources: moves with validate and reposition, edits saved by moves and updates.
#include "platform/db/datasource.h"
#include "platform/db_fixture.h"

using namespace mx;
using namespace mx::test;

namespace {

class DbDataSource : public SampleDbTest {
protected:
    void SetUp() override
    {
        SampleDbTest::SetUp();
        m_ds.setDatabase(m_db);
        QObject::connect(&m_ds, &DataSource::reposition, [this] { ++m_repositions; });
        QObject::connect(&m_ds, &DataSource::validate, [this](DataSource::Action a, bool* cancel) {
            m_actions.append(a);
            if (m_cancelNext) {
                *cancel = true;
                m_cancelNext = false;
            }
        });
        QObject::connect(&m_ds, &DataSource::error, [this](const DbError& e) { m_errors.append(e.kind()); });
    }
    QString id() const { return m_ds.field(QStringLiteral("ID")).toString(); }
    Value stored(const char* sql) { return m_db.scalar(QString::fromUtf8(sql)); }

    DataSource m_ds;
    int m_repositions = 0;
    QList<DataSource::Action> m_actions;
    QList<DbErrorKind> m_errors;
    bool m_cancelNext = false;
};

} // namespace

TEST_F(DbDataSource, BoundToATableMovesAndSavesEditsOnMove)
{
    m_ds.setRecordSource(QStringLiteral("reparti"));
    ASSERT_TRUE(m_ds.refresh());
    EXPECT_EQ(m_repositions, 1);
    EXPECT_EQ(id(), QStringLiteral("cat001"));

    EXPECT_TRUE(m_ds.setField(QStringLiteral("titolo"), Value(QStringLiteral("Vini e liquori"))));
    EXPECT_EQ(m_ds.field(QStringLiteral("titolo")), Value(QStringLiteral("Vini e liquori")));
    EXPECT_EQ(stored("SELECT titolo FROM reparti WHERE ID = 'cat001'"), Value(QStringLiteral("Vini")));
    EXPECT_TRUE(m_ds.moveNext());
    EXPECT_EQ(stored("SELECT titolo FROM reparti WHERE ID = 'cat001'"), Value(QStringLiteral("Vini e liquori")));
    EXPECT_EQ(id(), QStringLiteral("cat002"));
    EXPECT_EQ(m_repositions, 2);
    EXPECT_EQ(m_actions.last(), DataSource::Action::MoveNext);

    // The last record stays current at the end, the first at the start.
    m_ds.moveLast();
    m_ds.moveNext();
    EXPECT_EQ(id(), QStringLiteral("cat005"));
    m_ds.moveFirst();
    m_ds.movePrevious();
    EXPECT_EQ(id(), QStringLiteral("cat001"));
    EXPECT_TRUE(m_ds.hasCurrentRecord());

    // updateRecord saves without moving.
    m_ds.setField(QStringLiteral("ordinamento"), Value(1));
    EXPECT_TRUE(m_ds.updateRecord());
    EXPECT_EQ(m_actions.last(), DataSource::Action::Update);
    EXPECT_EQ(stored("SELECT ordinamento FROM reparti WHERE ID = 'cat001'"), Value(1));
    EXPECT_TRUE(m_errors.isEmpty());
}

TEST_F(DbDataSource, ValidateCanStopAMoveAndFailedSavesStayPending)
{
    m_ds.setRecordSource(QStringLiteral("reparti"));
    m_ds.refresh();
    m_ds.setField(QStringLiteral("titolo"), Value(QStringLiteral("in sospeso")));
    m_cancelNext = true;
    const int before = m_repositions;
    EXPECT_FALSE(m_ds.moveNext());
    EXPECT_EQ(id(), QStringLiteral("cat001"));
    EXPECT_EQ(m_repositions, before);
    EXPECT_EQ(m_ds.field(QStringLiteral("titolo")), Value(QStringLiteral("in sospeso")));
    m_ds.cancelUpdate();
    EXPECT_EQ(m_ds.field(QStringLiteral("titolo")), Value(QStringLiteral("Vini")));

    // A value the field cannot hold is refused at once; a save that fails keeps the record.
    EXPECT_FALSE(m_ds.setField(QStringLiteral("livello"), Value(QStringLiteral("alto"))));
    EXPECT_EQ(m_errors, QList<DbErrorKind>{DbErrorKind::TypeMismatch});
    m_ds.setField(QStringLiteral("ID"), Value(QStringLiteral("cat002")));
    EXPECT_FALSE(m_ds.moveNext());
    EXPECT_EQ(m_errors.last(), DbErrorKind::Duplicate);
    EXPECT_EQ(m_ds.recordset()->absolutePosition(), 0);
    m_ds.cancelUpdate();
    EXPECT_TRUE(m_ds.moveNext());
    EXPECT_EQ(id(), QStringLiteral("cat002"));
}

TEST_F(DbDataSource, BoundToAQueryWithWhereAndMovedThroughItsRecordset)
{
    m_ds.setRecordSource(QStringLiteral("SELECT * FROM reparti WHERE genitore = 'cat001' ORDER BY ordinamento"));
    ASSERT_TRUE(m_ds.refresh());
    EXPECT_EQ(m_ds.recordset()->recordCount(), 2);
    EXPECT_EQ(id(), QStringLiteral("cat002"));
    m_ds.setField(QStringLiteral("titolo"), Value(QStringLiteral("Rossi fermi")));

    // Moving the record set directly validates, saves and repositions like the data source.
    const int before = m_repositions;
    EXPECT_TRUE(m_ds.recordset()->findFirst([](const Recordset& r) { return r.value(QStringLiteral("ID")) == Value(QStringLiteral("cat003")); }));
    EXPECT_EQ(m_actions.last(), DataSource::Action::Find);
    EXPECT_EQ(m_repositions, before + 1);
    EXPECT_EQ(id(), QStringLiteral("cat003"));
    EXPECT_EQ(stored("SELECT titolo FROM reparti WHERE ID = 'cat002'"), Value(QStringLiteral("Rossi fermi")));

    m_ds.setField(QStringLiteral("titolo"), Value(QStringLiteral("Bianchi frizzanti")));
    EXPECT_TRUE(m_ds.refresh()); // saves, then reads again
    EXPECT_EQ(stored("SELECT titolo FROM reparti WHERE ID = 'cat003'"), Value(QStringLiteral("Bianchi frizzanti")));
    EXPECT_EQ(id(), QStringLiteral("cat002"));

    // An empty record source leaves no record set; a bad one reports its error.
    m_ds.setRecordSource(QString());
    EXPECT_TRUE(m_ds.refresh());
    EXPECT_EQ(m_ds.recordset(), nullptr);
    EXPECT_EQ(m_ds.field(QStringLiteral("ID")), Value());
    m_ds.setRecordSource(QStringLiteral("SELECT * FROM nessuna"));
    EXPECT_FALSE(m_ds.refresh());
    EXPECT_EQ(m_errors.last(), DbErrorKind::NoSuchTable);
}

TEST_F(DbDataSource, RecordSourceValuesAreBoundNeverPartOfTheText)
{
    // A key shaped to widen a WHERE that pasted it: bound, it matches only itself.
    m_db.execute(QStringLiteral("INSERT INTO reparti (ID, contatore, genitore, titolo) VALUES (?, 9, ?, 'Furbo')"),
                 { Value(QStringLiteral("x")), Value(QStringLiteral("x' OR '1'='1")) });
    const QString sql = QStringLiteral("SELECT * FROM reparti WHERE genitore = ? ORDER BY ordinamento");
    for (const char* key : { "x' OR '1'='1", "cat001" }) {
        m_ds.setRecordSource(sql, { Value(QString::fromUtf8(key)) });
        ASSERT_TRUE(m_ds.refresh()) << key;
        EXPECT_EQ(m_ds.recordSourceParams(), QList<Value> { Value(QString::fromUtf8(key)) });
        QStringList ids;
        for (Recordset rows = m_ds.recordset()->clone(); !rows.eof(); rows.moveNext())
            ids << rows.value(QStringLiteral("ID")).toString();
        EXPECT_EQ(ids, QString::fromUtf8(key) == QLatin1String("cat001")
                           ? QStringList({ QStringLiteral("cat002"), QStringLiteral("cat003") })
                           : QStringList { QStringLiteral("x") })
            << key;
    }
    // The bound values hold for the record set's requery and its edits too.
    m_ds.setField(QStringLiteral("titolo"), Value(QStringLiteral("Rossi fermi")));
    EXPECT_TRUE(m_ds.moveNext());
    m_ds.recordset()->requery();
    EXPECT_EQ(m_ds.recordset()->recordCount(), 2);
    EXPECT_EQ(stored("SELECT titolo FROM reparti WHERE ID = 'cat002'"), Value(QStringLiteral("Rossi fermi")));
}

TEST_F(DbDataSource, EverySaveValidatesFirstAndTellsWhetherItWasStopped)
{
    m_ds.setRecordSource(QStringLiteral("reparti"));
    m_ds.refresh();
    // updateRecord validates even with nothing pending (bound boxes put their edits there).
    m_actions.clear();
    EXPECT_TRUE(m_ds.updateRecord());
    EXPECT_EQ(m_actions, QList<DataSource::Action> { DataSource::Action::Update });
    EXPECT_FALSE(m_ds.saveStopped());

    // Stopped by validate, through a move of the record set itself.
    m_cancelNext = true;
    EXPECT_FALSE(m_ds.recordset()->findFirst([](const Recordset& r) { return r.value(QStringLiteral("ID")) == Value(QStringLiteral("cat004")); }));
    EXPECT_TRUE(m_ds.saveStopped());
    EXPECT_EQ(id(), QStringLiteral("cat001"));
    // A find that saves and finds nothing was not stopped.
    EXPECT_FALSE(m_ds.recordset()->findFirst([](const Recordset&) { return false; }));
    EXPECT_FALSE(m_ds.saveStopped());
    // Stopped by a failing save.
    m_ds.setField(QStringLiteral("ID"), Value(QStringLiteral("cat002")));
    EXPECT_FALSE(m_ds.moveNext());
    EXPECT_TRUE(m_ds.saveStopped());
    m_ds.cancelUpdate();
    EXPECT_TRUE(m_ds.moveNext());
    EXPECT_FALSE(m_ds.saveStopped());
}
