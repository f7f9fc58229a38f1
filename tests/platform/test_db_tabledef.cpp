// Table definitions: read back exactly, created, extended, copied and restored.
#include "platform/db_fixture.h"

using namespace mx;
using namespace mx::test;

namespace {

// Builds a FieldDef by aggregate initialisation, so the arguments must stay in the order of
// FieldDef's members: name, type, size, required, default, noCase, ordinal. An empty default
// literal becomes an empty QString.
FieldDef field(const char* name, JetType type, int size, bool required, const char* dflt, bool noCase, int ordinal)
{
    return FieldDef{QString::fromUtf8(name), type, size, required, QString::fromUtf8(dflt), noCase, ordinal};
}

// The definition that the sample database's reparti table must read back as. Fields carry ordinals
// 0 to 8 in declaration order. Text defaults keep their SQL quotes ("'###'"), and number defaults
// are written as text ("1", "0"). ID is the only field that is both required and noCase.
TableDef expectedReparti()
{
    TableDef t;
    t.name = QStringLiteral("reparti");
    t.fields = {
        field("ID", JetType::Text, 20, true, "", true, 0),
        field("contatore", JetType::Counter, 0, false, "", false, 1),
        field("genitore", JetType::Text, 20, false, "'###'", false, 2),
        field("livello", JetType::Integer, 0, false, "1", false, 3),
        field("ordinamento", JetType::Long, 0, false, "0", false, 4),
        field("hafigli", JetType::YesNo, 0, false, "0", false, 5),
        field("titolo", JetType::Text, 50, false, "", false, 6),
        field("titolo_l2", JetType::Text, 50, false, "", false, 7),
        field("note", JetType::Memo, 0, false, "", false, 8),
    };
    // EXPECT_EQ compares these as lists, so this order must match the order tableDef returns.
    // PrimaryKey is the only index with both flags set.
    t.indexes = {
        IndexDef{QStringLiteral("PrimaryKey"), {QStringLiteral("ID")}, true, true},
        IndexDef{QStringLiteral("albero"), {QStringLiteral("livello"), QStringLiteral("ordinamento")}, false, false},
        IndexDef{QStringLiteral("contatore"), {QStringLiteral("contatore")}, true, false},
    };
    return t;
}

class DbTableDef : public SampleDbTest {
protected:
    // Ordering by rowid lets two tables compare equal when the same rows went in the same order.
    // The name is quoted with double quotes before it goes into the SQL.
    QList<QList<Value>> rows(const QString& table)
    {
        return m_db.query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
    }
};

} // namespace

// tableNames lists tables in a fixed order. hasTable and tableDef match names whatever their case
// ("REPARTI", "Reparti").
TEST_F(DbTableDef, DeclarationsReadBackExactly)
{
    EXPECT_EQ(m_db.tableNames(), (QStringList{QStringLiteral("reparti"), QStringLiteral("prodotti")}));
    EXPECT_TRUE(m_db.hasTable(QStringLiteral("REPARTI")));
    EXPECT_FALSE(m_db.hasTable(QStringLiteral("clienti")));
    const TableDef got = m_db.tableDef(QStringLiteral("Reparti"));
    const TableDef want = expectedReparti();
    EXPECT_EQ(got.name, want.name);
    // ASSERT stops the test here, so the loop below never indexes past the end of got.fields.
    // Comparing field by field lets a failure name the field.
    ASSERT_EQ(got.fields.size(), want.fields.size());
    for (int i = 0; i < want.fields.size(); ++i)
        EXPECT_EQ(got.fields[i], want.fields[i]) << want.fields[i].name.toStdString();
    EXPECT_EQ(got.indexes, want.indexes);
    EXPECT_EQ(errorKind([&] { m_db.tableDef(QStringLiteral("clienti")); }), DbErrorKind::NoSuchTable);
}

TEST_F(DbTableDef, CreatedTableReadsBackAsDefinedAndIsChecked)
{
    // The copy keeps reparti's fields and indexes under a new name. The two added fields continue
    // the ordinals with 9 and 10.
    TableDef def = expectedReparti();
    def.name = QStringLiteral("copia");
    def.fields.append(field("prezzo", JetType::Currency, 0, true, "0", false, 9));
    def.fields.append(field("creato", JetType::DateTime, 0, false, "CURRENT_TIMESTAMP", false, 10));
    m_db.createTable(def);
    const TableDef got = m_db.tableDef(QStringLiteral("copia"));
    EXPECT_EQ(got.fields, def.fields);
    EXPECT_EQ(got.indexes, def.indexes);
    // Creating a table that already exists reports Other, not Duplicate.
    EXPECT_EQ(errorKind([&] { m_db.createTable(def); }), DbErrorKind::Other);
    // livello is an Integer field, and 40000 lies beyond its range (32767 is its largest value),
    // so the insert is refused.
    EXPECT_EQ(errorKind([&] { m_db.execute(QStringLiteral("INSERT INTO copia (ID, livello) VALUES ('a', 40000)")); }),
              DbErrorKind::TypeMismatch);
    // Only ID is given. prezzo is required but has the default "0", so the insert succeeds, and
    // creato is filled from CURRENT_TIMESTAMP.
    m_db.execute(QStringLiteral("INSERT INTO copia (ID) VALUES ('a')"));
    EXPECT_TRUE(m_db.query(QStringLiteral("SELECT creato FROM copia"))[0][0].toDateTime().isValid());
}

TEST_F(DbTableDef, AddFieldTellsWhetherItWasNew)
{
    const FieldDef p3p = field("p3p", JetType::Memo, 0, false, "", false, -1);
    // addField returns true only when the field was added.
    EXPECT_TRUE(m_db.addField(QStringLiteral("reparti"), p3p));
    EXPECT_FALSE(m_db.addField(QStringLiteral("reparti"), p3p));
    // Field names compare regardless of case. "P3P" is therefore a field that already exists, and
    // the stored field keeps its Memo type rather than taking Long.
    EXPECT_FALSE(m_db.addField(QStringLiteral("REPARTI"), field("P3P", JetType::Long, 0, false, "", false, -1)));
    EXPECT_EQ(m_db.tableDef(QStringLiteral("reparti")).field(QStringLiteral("p3p"))->type, JetType::Memo);

    // A required field with a default can be added to a table that has rows. Each existing row
    // takes the default, so all five sample rows read TRUE.
    const FieldDef showsigns = field("showsigns", JetType::YesNo, 0, true, "1", false, -1);
    EXPECT_TRUE(m_db.addField(QStringLiteral("reparti"), showsigns));
    EXPECT_EQ(m_db.scalar(QStringLiteral("SELECT count(*) FROM reparti WHERE showsigns = TRUE")), Value(5));
    // The new field is held to its type at once.
    EXPECT_TRUE(m_db.addField(QStringLiteral("reparti"), field("sigla", JetType::Text, 3, false, "", false, -1)));
    // sigla holds at most 3 characters, and 'lunga' has 5.
    EXPECT_EQ(errorKind([&] { m_db.execute(QStringLiteral("UPDATE reparti SET sigla = 'lunga'")); }), DbErrorKind::TypeMismatch);

    EXPECT_EQ(errorKind([&] { m_db.addField(QStringLiteral("clienti"), p3p); }), DbErrorKind::NoSuchTable);
    // A required field without a default cannot fill the existing rows, so adding it fails with
    // Required.
    EXPECT_EQ(errorKind([&] { m_db.addField(QStringLiteral("reparti"), field("obbligo", JetType::Long, 0, true, "", false, -1)); }),
              DbErrorKind::Required);
}

TEST_F(DbTableDef, SnapshotCopyAndRestoreKeepDefinitionAndRows)
{
    const TableDef original = m_db.tableDef(QStringLiteral("reparti"));
    const auto originalRows = rows(QStringLiteral("reparti"));

    // Snapshot before a dialog that may be cancelled.
    m_db.copyTable(QStringLiteral("reparti"), QStringLiteral("[tempreparti]"));
    TableDef copy = m_db.tableDef(QStringLiteral("tempreparti"));
    EXPECT_EQ(copy.fields, original.fields);
    EXPECT_EQ(copy.indexes, original.indexes);
    EXPECT_EQ(rows(QStringLiteral("tempreparti")), originalRows);
    EXPECT_EQ(errorKind([&] { m_db.copyTable(QStringLiteral("reparti"), QStringLiteral("tempreparti")); }), DbErrorKind::Other);

    // The dialog changes the table, then is cancelled: restore.
    m_db.execute(QStringLiteral("DELETE FROM reparti WHERE livello = 2"));
    m_db.execute(QStringLiteral("UPDATE reparti SET titolo = 'cambiato'"));
    {
        // The drop, the copy back and the final drop run inside one transaction and are committed
        // together at the end.
        Transaction t(m_db);
        m_db.dropTable(QStringLiteral("reparti"));
        m_db.copyTable(QStringLiteral("tempreparti"), QStringLiteral("reparti"));
        m_db.dropTable(QStringLiteral("tempreparti"));
        t.commit();
    }
    const TableDef restored = m_db.tableDef(QStringLiteral("reparti"));
    EXPECT_EQ(restored.fields, original.fields);
    EXPECT_EQ(restored.indexes, original.indexes);
    EXPECT_EQ(rows(QStringLiteral("reparti")), originalRows);
    // Secondary indexes are stored under "table.index" names, so after the restore both are named
    // after reparti again. PrimaryKey does not appear among the names this query lists.
    EXPECT_EQ(m_db.scalar(QStringLiteral("SELECT group_concat(name) FROM (SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite%' ORDER BY name)")),
              Value(QStringLiteral("reparti.albero,reparti.contatore")));
    // The restored table still numbers and checks.
    m_db.execute(QStringLiteral("INSERT INTO reparti (ID) VALUES ('cat006')"));
    // The restored rows are the original five, so the counter continues at 6.
    EXPECT_EQ(m_db.scalar(QStringLiteral("SELECT contatore FROM reparti WHERE ID = 'cat006'")), Value(6));
    // cat001 is already an ID, and the restored PrimaryKey still refuses it.
    EXPECT_EQ(errorKind([&] { m_db.execute(QStringLiteral("INSERT INTO reparti (ID) VALUES ('cat001')")); }), DbErrorKind::Duplicate);
    EXPECT_EQ(errorKind([&] { m_db.dropTable(QStringLiteral("tempreparti")); }), DbErrorKind::NoSuchTable);
}

TEST_F(DbTableDef, IndexesCreatedAndDroppedByTheirTableName)
{
    // createIndex and dropIndex take the table's name and the index's bare name. tableDef reads it
    // back bare as "codice".
    m_db.createIndex(QStringLiteral("prodotti"), IndexDef{QStringLiteral("codice"), {QStringLiteral("codice")}, true, false});
    EXPECT_EQ(m_db.tableDef(QStringLiteral("prodotti")).indexes,
              (QList<IndexDef>{IndexDef{QStringLiteral("codice"), {QStringLiteral("codice")}, true, false}}));
    m_db.execute(QStringLiteral("INSERT INTO prodotti (codice) VALUES ('A1')"));
    EXPECT_EQ(errorKind([&] { m_db.execute(QStringLiteral("INSERT INTO prodotti (codice) VALUES ('A1')")); }), DbErrorKind::Duplicate);
    m_db.dropIndex(QStringLiteral("prodotti"), QStringLiteral("codice"));
    EXPECT_TRUE(m_db.tableDef(QStringLiteral("prodotti")).indexes.isEmpty());
    // Once the unique index is gone, a second 'A1' is accepted. That leaves two equal codes, so
    // recreating the unique index fails with Duplicate.
    m_db.execute(QStringLiteral("INSERT INTO prodotti (codice) VALUES ('A1')"));
    EXPECT_EQ(errorKind([&] {
                  m_db.createIndex(QStringLiteral("prodotti"), IndexDef{QStringLiteral("codice"), {QStringLiteral("codice")}, true, false});
              }),
              DbErrorKind::Duplicate);
}
