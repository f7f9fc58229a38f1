// Record sets: moves, bookmarks, clones, finds, and the pending record of AddNew/Edit.
#include "platform/db_fixture.h"
#include "platform/db/defaultvalue.h"

using namespace mx;
using namespace mx::test;

namespace {

class DbRecordset : public SampleDbTest {
protected:
    // Each call opens a new Table-type record set over reparti. It starts on the first record in
    // position order, cat001, and the five sample records sit at positions 0 to 4, as
    // MovesAndEndsOfTheSet checks.
    Recordset table() { return m_db.openRecordset(QStringLiteral("reparti"), RecordsetType::Table); }
    static QString id(const Recordset& rs) { return rs.value(QStringLiteral("ID")).toString(); }
    // The parent text is copied into a QString captured by value, so the predicate does not keep
    // the char pointer. It matches records whose genitore field, read as text, equals that parent.
    static Recordset::Predicate childOf(const char* parent)
    {
        const QString p = QString::fromUtf8(parent);
        return [p](const Recordset& r) { return r.value(QStringLiteral("genitore")).toString() == p; };
    }
};

} // namespace

TEST_F(DbRecordset, MovesAndEndsOfTheSet)
{
    Recordset rs = table();
    EXPECT_EQ(rs.recordCount(), 5);
    EXPECT_FALSE(rs.bof());
    EXPECT_EQ(id(rs), QStringLiteral("cat001"));
    // Moving back from the first record reaches BOF, where absolutePosition is -1. Reading a field
    // or moving back again there throws NoCurrentRecord instead of staying put.
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());
    EXPECT_EQ(rs.absolutePosition(), -1);
    EXPECT_EQ(errorKind([&] { rs.value(QStringLiteral("ID")); }), DbErrorKind::NoCurrentRecord);
    EXPECT_EQ(errorKind([&] { rs.movePrevious(); }), DbErrorKind::NoCurrentRecord);
    // From BOF, moveNext lands on the first record again, not the second.
    rs.moveNext();
    EXPECT_EQ(id(rs), QStringLiteral("cat001"));
    rs.moveLast();
    EXPECT_EQ(id(rs), QStringLiteral("cat005"));
    EXPECT_EQ(rs.absolutePosition(), 4);
    // Moving past the last record (position 4) sets EOF, and a further moveNext throws.
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(errorKind([&] { rs.moveNext(); }), DbErrorKind::NoCurrentRecord);
    // Positions are zero-based, so 2 selects the third record, cat003.
    rs.setAbsolutePosition(2);
    EXPECT_EQ(id(rs), QStringLiteral("cat003"));

    // No record has livello 9, so the set is empty and both BOF and EOF from the start. Even
    // moveFirst then throws NoCurrentRecord.
    Recordset none = m_db.openRecordset(QStringLiteral("SELECT * FROM reparti WHERE livello = 9"), RecordsetType::Dynaset);
    EXPECT_TRUE(none.bof());
    EXPECT_TRUE(none.eof());
    EXPECT_EQ(none.recordCount(), 0);
    EXPECT_EQ(errorKind([&] { none.moveFirst(); }), DbErrorKind::NoCurrentRecord);
}

TEST_F(DbRecordset, FieldsByNameWithoutRegardToCase)
{
    Recordset rs = table();
    // Field names resolve without case: "TITOLO" reads titolo and "Titolo_L2" finds index 7.
    // fieldType gives the Jet type together with its size, here Text of 50.
    EXPECT_EQ(rs.fieldCount(), 9);
    EXPECT_EQ(rs.fieldName(1), QStringLiteral("contatore"));
    EXPECT_EQ(rs.value(QStringLiteral("TITOLO")), Value(QStringLiteral("Vini")));
    EXPECT_EQ(rs.fieldIndex(QStringLiteral("Titolo_L2")), 7);
    EXPECT_EQ(rs.fieldType(QStringLiteral("titolo")), (ColumnType{JetType::Text, 50}));
    EXPECT_EQ(errorKind([&] { rs.value(QStringLiteral("prezzo")); }), DbErrorKind::NoSuchField);
}

TEST_F(DbRecordset, BookmarksAndClonesShareRecordsNotPositions)
{
    // Two moves put rs on cat003 (position 2), and the bookmark is taken there.
    Recordset rs = table();
    rs.moveNext();
    rs.moveNext();
    const Bookmark third = rs.bookmark();
    // A clone starts on the first record, whatever the source's position.
    Recordset copy = rs.clone();
    EXPECT_EQ(id(copy), QStringLiteral("cat001"));
    // Moving the copy to the last record leaves rs on cat003, so the two keep separate positions.
    copy.moveLast();
    EXPECT_EQ(id(rs), QStringLiteral("cat003"));
    rs.moveFirst();
    // A bookmark taken from rs is valid in its clone and brings the copy to cat003.
    copy.setBookmark(third);
    EXPECT_EQ(id(copy), QStringLiteral("cat003"));
    EXPECT_EQ(id(rs), QStringLiteral("cat001"));
    // An edit through one shows in the other.
    copy.edit();
    // The value is written through the copy and saved by update. rs then reads the new title after
    // moving to the same bookmark.
    copy.setValue(QStringLiteral("titolo"), Value(QStringLiteral("Bianchi secchi")));
    copy.update();
    rs.setBookmark(third);
    EXPECT_EQ(rs.value(QStringLiteral("titolo")), Value(QStringLiteral("Bianchi secchi")));

    // Bookmarks of a snapshot work across its clones as well.
    Recordset snap = m_db.openRecordset(QStringLiteral("SELECT * FROM reparti ORDER BY ordinamento DESC"), RecordsetType::Snapshot);
    // In this descending order the last record is cat001. The clone reaches it with the bookmark
    // taken from the source snapshot.
    snap.moveLast();
    Recordset snapCopy = snap.clone();
    snapCopy.setBookmark(snap.bookmark());
    EXPECT_EQ(id(snapCopy), QStringLiteral("cat001"));
}

TEST_F(DbRecordset, FindsWithPredicates)
{
    // The sort is by livello, then ordinamento, so cat001's children come as cat002 and then
    // cat003.
    Recordset rs = m_db.openRecordset(QStringLiteral("SELECT * FROM reparti ORDER BY livello, ordinamento"), RecordsetType::Snapshot);
    EXPECT_TRUE(rs.findFirst(childOf("cat001")));
    EXPECT_FALSE(rs.noMatch());
    EXPECT_EQ(id(rs), QStringLiteral("cat002"));
    EXPECT_TRUE(rs.findNext(childOf("cat001")));
    EXPECT_EQ(id(rs), QStringLiteral("cat003"));
    // A search that finds nothing sets noMatch and returns false, but leaves the position on
    // cat003.
    EXPECT_FALSE(rs.findNext(childOf("cat001")));
    EXPECT_TRUE(rs.noMatch());
    EXPECT_EQ(id(rs), QStringLiteral("cat003")); // stays where it was
    EXPECT_TRUE(rs.findPrevious(childOf("cat001")));
    EXPECT_EQ(id(rs), QStringLiteral("cat002"));
    // findLast searches from the end, so it stops at the last record in this order whose genitore
    // is "###", which is cat004.
    EXPECT_TRUE(rs.findLast(childOf("###")));
    EXPECT_EQ(id(rs), QStringLiteral("cat004"));
    // A failed findFirst also keeps the current record, cat004.
    EXPECT_FALSE(rs.findFirst(childOf("cat999")));
    EXPECT_EQ(id(rs), QStringLiteral("cat004"));
    // From BOF findNext starts at the first record.
    rs.moveFirst();
    rs.movePrevious();
    // With the set at BOF, findNext starts from the first record, so cat001 itself can match.
    EXPECT_TRUE(rs.findNext(childOf("###")));
    EXPECT_EQ(id(rs), QStringLiteral("cat001"));
}

TEST_F(DbRecordset, AddNewFillsDefaultsAndCounterAndKeepsTheCurrentRecord)
{
    Recordset rs = table();
    // The set sits on cat002 before addNew. After update the test checks that it is still cat002
    // and not the new record.
    rs.moveNext();
    rs.addNew();
    EXPECT_EQ(rs.editMode(), EditMode::Add);
    // The AutoNumber is known before the record is saved.
    EXPECT_EQ(rs.value(QStringLiteral("contatore")), Value(6));
    // The pending record takes the column defaults, here genitore "###", livello 1 and hafigli
    // false. titolo has no default and reads Null.
    EXPECT_EQ(rs.value(QStringLiteral("genitore")), Value(QStringLiteral("###")));
    EXPECT_EQ(rs.value(QStringLiteral("livello")), Value(1));
    EXPECT_EQ(rs.value(QStringLiteral("hafigli")), Value(false));
    EXPECT_EQ(rs.value(QStringLiteral("titolo")), Value());
    rs.setValue(QStringLiteral("ID"), Value(QStringLiteral("cat006")));
    rs.setValue(QStringLiteral("titolo"), Value(QStringLiteral("Nuovo Reparto")));
    // update saves the new record and ends Add mode. recordCount rises from 5 to 6.
    rs.update();
    EXPECT_EQ(rs.editMode(), EditMode::None);
    EXPECT_EQ(id(rs), QStringLiteral("cat002"));
    EXPECT_EQ(rs.recordCount(), 6);
    // lastModified gives a bookmark to the record just added. In table order it comes last, at
    // position 5.
    rs.setBookmark(rs.lastModified());
    EXPECT_EQ(id(rs), QStringLiteral("cat006"));
    EXPECT_EQ(rs.absolutePosition(), 5);
    // The stored counter equals the 6 shown while the record was pending.
    EXPECT_EQ(m_db.scalar(QStringLiteral("SELECT contatore FROM reparti WHERE ID = 'cat006'")), Value(6));

    // A required field left Null and a duplicate key are refused; the pending record stays.
    rs.addNew();
    // ID is left Null, so update throws Required and the record stays pending in Add mode.
    EXPECT_EQ(errorKind([&] { rs.update(); }), DbErrorKind::Required);
    EXPECT_EQ(rs.editMode(), EditMode::Add);
    rs.setValue(QStringLiteral("ID"), Value(QStringLiteral("CAT001"))); // the key compares without case
    EXPECT_EQ(errorKind([&] { rs.update(); }), DbErrorKind::Duplicate);
    // Cancelling drops the refused record, so the set and the table both keep 6 rows.
    rs.cancelUpdate();
    EXPECT_EQ(rs.recordCount(), 6);
    EXPECT_EQ(m_db.scalar(QStringLiteral("SELECT count(*) FROM reparti")), Value(6));
}

// A query's record set fills the defaults of its table's columns, by their name in the table
// whatever the query calls them, and again when the same query is opened a second time.
TEST_F(DbRecordset, AddNewOnAQueryFillsTheDefaultsOfItsColumns)
{
    for (int round = 0; round < 2; ++round) {
        // padre is GENITORE renamed, yet it still gets that column's "###" default. The parameter
        // binds livello = 1.
        Recordset rs = m_db.openRecordset(QStringLiteral("SELECT id, GENITORE AS padre, livello, titolo FROM reparti "
                                                         "WHERE livello = ? ORDER BY ID"),
                                          RecordsetType::Dynaset, { Value(1) });
        ASSERT_TRUE(rs.isUpdatable());
        rs.addNew();
        EXPECT_EQ(rs.value(QStringLiteral("padre")), Value(QStringLiteral("###"))) << round;
        EXPECT_EQ(rs.value(QStringLiteral("livello")), Value(1)) << round;
        EXPECT_EQ(rs.value(QStringLiteral("titolo")), Value()) << round;
        // Cancelled, so no round saves anything and the second one opens the same table state.
        rs.cancelUpdate();
    }
}

TEST_F(DbRecordset, EditUpdateAndCancelUpdate)
{
    Recordset rs = table();
    // Before edit or addNew there is no pending record, so setValue and update throw
    // NoCurrentRecord even though the set sits on cat001.
    EXPECT_EQ(errorKind([&] { rs.setValue(QStringLiteral("titolo"), Value(QStringLiteral("x"))); }), DbErrorKind::NoCurrentRecord);
    EXPECT_EQ(errorKind([&] { rs.update(); }), DbErrorKind::NoCurrentRecord);

    rs.edit();
    rs.setValue(QStringLiteral("titolo"), Value(QStringLiteral("Vini d'Italia")));
    // While the edit is pending, value returns the edited text and isDirty is true.
    EXPECT_TRUE(rs.isDirty());
    EXPECT_EQ(rs.value(QStringLiteral("titolo")), Value(QStringLiteral("Vini d'Italia")));
    // cancelUpdate throws the pending copy away, so the stored "Vini" shows again.
    rs.cancelUpdate();
    EXPECT_EQ(rs.value(QStringLiteral("titolo")), Value(QStringLiteral("Vini")));

    rs.edit();
    rs.setValue(QStringLiteral("titolo"), Value(QStringLiteral("Vini d'Italia")));
    // The refused values throw but keep the edit pending. contatore is AutoNumber and reads as
    // ReadOnly. update then saves only titolo, and livello stays 1.
    EXPECT_EQ(errorKind([&] { rs.setValue(QStringLiteral("livello"), Value(QStringLiteral("primo"))); }), DbErrorKind::TypeMismatch);
    EXPECT_EQ(errorKind([&] { rs.setValue(QStringLiteral("contatore"), Value(99)); }), DbErrorKind::ReadOnly);
    rs.update();
    EXPECT_EQ(m_db.scalar(QStringLiteral("SELECT titolo FROM reparti WHERE ID = 'cat001'")), Value(QStringLiteral("Vini d'Italia")));
    EXPECT_EQ(m_db.scalar(QStringLiteral("SELECT livello FROM reparti WHERE ID = 'cat001'")), Value(1));

    // Moving away drops a pending edit unsaved.
    rs.edit();
    rs.setValue(QStringLiteral("titolo"), Value(QStringLiteral("perso")));
    rs.moveNext();
    EXPECT_EQ(rs.editMode(), EditMode::None);
    EXPECT_EQ(m_db.scalar(QStringLiteral("SELECT count(*) FROM reparti WHERE titolo = 'perso'")), Value(0));
}

TEST_F(DbRecordset, DeleteLeavesNoCurrentRecordUntilAMove)
{
    Recordset rs = table();
    rs.moveNext();
    // Deleting cat002 leaves no current record. This state is not EOF, and the count drops to 4.
    rs.deleteRecord();
    EXPECT_EQ(errorKind([&] { rs.value(QStringLiteral("ID")); }), DbErrorKind::NoCurrentRecord);
    EXPECT_FALSE(rs.eof());
    EXPECT_EQ(rs.recordCount(), 4);
    // moveNext from the deleted position goes to the record that followed it, cat003.
    rs.moveNext();
    EXPECT_EQ(id(rs), QStringLiteral("cat003"));
    rs.moveLast();
    // After the last record, cat005, is deleted, movePrevious goes to cat004. The table then holds
    // cat001, cat003 and cat004.
    rs.deleteRecord();
    rs.movePrevious();
    EXPECT_EQ(id(rs), QStringLiteral("cat004"));
    EXPECT_EQ(m_db.scalar(QStringLiteral("SELECT group_concat(ID) FROM (SELECT ID FROM reparti ORDER BY ID)")), Value(QStringLiteral("cat001,cat003,cat004")));

    // The only record of a set deleted: a move back goes before the first record.
    Recordset one = m_db.openRecordset(QStringLiteral("SELECT * FROM reparti WHERE ID = 'cat001'"), RecordsetType::Dynaset);
    one.deleteRecord();
    // With its only record deleted, the set is empty. Moving back gives BOF and EOF together, at
    // position -1.
    one.movePrevious();
    EXPECT_TRUE(one.bof());
    EXPECT_TRUE(one.eof());
    EXPECT_EQ(one.absolutePosition(), -1);
}

TEST_F(DbRecordset, DynasetOverOneTableQueryIsUpdatableThroughRenamedColumns)
{
    // The parameter binds genitore = 'cat001'. In descending ordinamento, cat003 comes first of
    // its two children.
    Recordset rs = m_db.openRecordset(
        QStringLiteral("SELECT ID, titolo_l2 AS titolo, ordinamento FROM reparti WHERE genitore = ? ORDER BY ordinamento DESC"),
        RecordsetType::Dynaset, {Value(QStringLiteral("cat001"))});
    ASSERT_TRUE(rs.isUpdatable());
    EXPECT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(id(rs), QStringLiteral("cat003"));
    EXPECT_EQ(rs.value(QStringLiteral("titolo")), Value(QStringLiteral("White")));
    rs.edit();
    // The column called titolo here is titolo_l2 in the table, so the edit lands in titolo_l2 and
    // the table's own titolo stays "Bianchi".
    rs.setValue(QStringLiteral("titolo"), Value(QStringLiteral("White wines")));
    rs.update();
    EXPECT_EQ(m_db.scalar(QStringLiteral("SELECT titolo_l2 || '/' || titolo FROM reparti WHERE ID = 'cat003'")),
              Value(QStringLiteral("White wines/Bianchi")));
    // Changes made by SQL on the connection show in the dynaset.
    m_db.execute(QStringLiteral("UPDATE reparti SET ordinamento = 7 WHERE ID = 'cat003'"));
    // The dynaset shows a value changed by plain SQL after it was opened.
    EXPECT_EQ(rs.value(QStringLiteral("ordinamento")), Value(7));
    // Renumbering as the upgrade does: edit each record in order.
    qint64 n = 100;
    // Each record gets n, which rises by 5 each time. The result read by ID, cat002 = 105 and
    // cat003 = 100, shows the loop visited cat003 first.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        rs.edit();
        rs.setValue(QStringLiteral("ordinamento"), Value(n));
        rs.update();
        n += 5;
    }
    EXPECT_EQ(m_db.scalar(QStringLiteral("SELECT group_concat(ordinamento) FROM (SELECT ordinamento FROM reparti WHERE genitore = 'cat001' ORDER BY ID)")),
              Value(QStringLiteral("105,100")));
}

TEST_F(DbRecordset, SnapshotsAndMergingQueriesAreReadOnly)
{
    // A snapshot refuses edit and addNew with ReadOnly. Its values stay as read at open, even
    // after the table is updated.
    Recordset snap = m_db.openRecordset(QStringLiteral("reparti"), RecordsetType::Snapshot);
    EXPECT_FALSE(snap.isUpdatable());
    EXPECT_EQ(errorKind([&] { snap.edit(); }), DbErrorKind::ReadOnly);
    EXPECT_EQ(errorKind([&] { snap.addNew(); }), DbErrorKind::ReadOnly);
    m_db.execute(QStringLiteral("UPDATE reparti SET titolo = 'cambiato'"));
    EXPECT_EQ(snap.value(QStringLiteral("titolo")), Value(QStringLiteral("Vini"))); // read at open

    // Grouping, DISTINCT, a join and a computed column each make a dynaset not updatable.
    for (const char* sql : {"SELECT genitore, count(*) AS n FROM reparti GROUP BY genitore",
                            "SELECT DISTINCT genitore FROM reparti",
                            "SELECT a.ID, b.ID AS padre FROM reparti a JOIN reparti b ON a.genitore = b.ID",
                            "SELECT ID, livello + 1 AS prossimo FROM reparti"}) {
        Recordset rs = m_db.openRecordset(QString::fromUtf8(sql), RecordsetType::Dynaset);
        EXPECT_FALSE(rs.isUpdatable()) << sql;
        EXPECT_EQ(errorKind([&] { rs.edit(); }), DbErrorKind::ReadOnly) << sql;
    }
    // A non-updatable dynaset still reads. ORDER BY 1 sorts the genitore groups, and the first
    // group counts 2 records.
    Recordset count = m_db.openRecordset(QStringLiteral("SELECT genitore, count(*) AS n FROM reparti GROUP BY genitore ORDER BY 1"),
                                         RecordsetType::Dynaset);
    EXPECT_EQ(count.value(QStringLiteral("n")), Value(2));
    // Opening a missing table as a Table record set throws NoSuchTable.
    EXPECT_EQ(errorKind([&] { m_db.openRecordset(QStringLiteral("nessuna"), RecordsetType::Table); }), DbErrorKind::NoSuchTable);
}

// A default from a schema (an imported database brings its own) is read as a literal or one of
// Jet's default functions; anything else gives nothing and is never run as SQL.
TEST(DbDefaults, ReadAsLiteralsNeverRunAsSql)
{
    // Each case pairs a default's text with the expected value. nullopt means the text is refused,
    // while Value() is a Null result that was accepted.
    const struct {
        const char* text;
        std::optional<Value> value;
    } cases[] = {
        {"0", Value(0)},
        {"-12", Value(-12)},
        {"(1.5)", Value(1.5)},
        {"'###'", Value(QStringLiteral("###"))},
        {"'l''ago'", Value(QStringLiteral("l'ago"))},
        {"\"Jet \"\"text\"\"\"", Value(QStringLiteral("Jet \"text\""))},
        {"=TRUE", Value(1)},
        {"No", Value(0)},
        {"NULL", Value()},
        {"'a' || 'b'", std::nullopt},
        {"'a', 'b'", std::nullopt},
        {"(SELECT count(*) FROM sqlite_master)", std::nullopt},
        {"random()", std::nullopt},
        {"", std::nullopt},
    };
    // The cases cover doubled quotes, which unescape inside both quote kinds, and TRUE/No, which
    // become 1/0. Concatenation, lists, subqueries, function calls and empty text give nothing.
    for (const auto& c : cases)
        EXPECT_EQ(defaultValue(QString::fromUtf8(c.text)), c.value) << c.text;
    // Jet's date functions are computed at read time rather than compared. The checks are the
    // 19-character form from Now(), a zero time for Date(), and a fixed date part for time().
    const QString now = defaultValue(QStringLiteral("Now()"))->toString();
    EXPECT_EQ(now.size(), 19) << now.toStdString();
    EXPECT_TRUE(defaultValue(QStringLiteral("Date()"))->toString().endsWith(QLatin1String(" 00:00:00")));
    EXPECT_TRUE(defaultValue(QStringLiteral("time()"))->toString().startsWith(QLatin1String("1899-12-30 ")));

    // Only literal defaults can be declared. Text with extra statements is refused, and so is a
    // function such as Now(), even though defaultValue reads it.
    EXPECT_TRUE(isDeclarableDefault(QStringLiteral("'###'")));
    EXPECT_TRUE(isDeclarableDefault(QStringLiteral("-1")));
    EXPECT_FALSE(isDeclarableDefault(QStringLiteral("0); DROP TABLE x; --")));
    EXPECT_FALSE(isDeclarableDefault(QStringLiteral("Now()")));

    // A new record of a table with an expression as default: the expression is not evaluated
    // for the pending record, and a field with such a default cannot be declared by the layer.
    TempDir dir;
    Database db = Database::create(dir.file(QStringLiteral("d.mdb")));
    // Column a has an expression default, b a number and c a quoted literal with a doubled quote.
    db.execute(QStringLiteral("CREATE TABLE t (a TEXT(10) DEFAULT (hex(randomblob(2))), b LONG DEFAULT 7, "
                              "c TEXT(5) DEFAULT 'ab''c')"));
    Recordset rs = db.openRecordset(QStringLiteral("t"), RecordsetType::Table);
    rs.addNew();
    // The expression default is not run, so a reads Null while the literals fill b and c.
    EXPECT_EQ(rs.value(QStringLiteral("a")), Value());
    EXPECT_EQ(rs.value(QStringLiteral("b")), Value(7));
    EXPECT_EQ(rs.value(QStringLiteral("c")), Value(QStringLiteral("ab'c")));
    rs.cancelUpdate();
    FieldDef f;
    f.name = QStringLiteral("d");
    f.type = JetType::Long;
    f.defaultText = QStringLiteral("(SELECT 1)");
    // A subquery default is refused with Syntax, and the table gains no field d.
    EXPECT_EQ(errorKind([&] { db.addField(QStringLiteral("t"), f); }), DbErrorKind::Syntax);
    EXPECT_FALSE(db.tableDef(QStringLiteral("t")).field(QStringLiteral("d")));
}
