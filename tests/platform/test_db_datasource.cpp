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
