// Records made in memory hold what the tag database would have stored and read back.
#include "sitebuild/recordbuffer.h"
#include "common/testutil.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace mx;
using namespace mx::test;

namespace {

// The table has one column of each stored type. testo allows 5 characters, which the refusal test
// exceeds. flag and breve have defaults that the empty case reads back.
const char* kTable = "CREATE TABLE t (testo TEXT(5), memo LONGTEXT, intero LONG, doppio DOUBLE, "
                     "flag YESNO DEFAULT 0, soldi CURRENCY, quando DATETIME, breve INTEGER DEFAULT 7)";

// Holds one assignment. The field name is kept as written, so "TESTO" tests case-insensitive
// lookup.
struct Write {
    const char* field;
    Value value;
};

} // namespace

TEST(RecordBuffer, HoldsWhatTheTableWouldStoreAndReadBack)
{
    // Each case is written both to a real row and to a buffer. A later write to the same field
    // replaces the earlier one, as with TESTO and then testo.
    const QList<QList<Write>> cases = {
        {},                                                             // defaults only
        {{"testo", Value(12)}, {"memo", Value(QString())}, {"intero", Value(QStringLiteral(" 42 "))}},
        {{"doppio", Value(QStringLiteral("1.5"))}, {"flag", Value(-1)}, {"soldi", Value(0.1)}},
        {{"quando", Value(QStringLiteral("2024-03-01"))}, {"breve", Value(2.5)}, {"memo", Value(QStringLiteral("a\r\nb"))}},
        {{"flag", Value()}, {"breve", Value()}, {"TESTO", Value(QStringLiteral("abc"))}, {"testo", Value(true)}},
    };
    TempDir dir;
    Database db = Database::create(dir.file(QStringLiteral("t.mdb")));
    db.execute(QString::fromLatin1(kTable));
    // One layout, read once from table t, is shared by every buffer in the loop.
    const auto layout = std::make_shared<RecordLayout>(db, QStringLiteral("t"));
    for (qsizetype n = 0; n < cases.size(); ++n) {
        SCOPED_TRACE(n);
        // The table is emptied each round, so SELECT * returns only the row this case wrote.
        db.execute(QStringLiteral("DELETE FROM t"));
        Recordset rs = db.openRecordset(QStringLiteral("t"), RecordsetType::Dynaset);
        rs.addNew();
        RecordBuffer buffer(layout);
        for (const Write& w : cases[n]) {
            // The same values go to both sides in the same order, so every conversion, such as "
            // 42 " into LONG or -1 into YESNO, must match the database's.
            rs.setValue(QString::fromLatin1(w.field), w.value);
            buffer.set(QString::fromLatin1(w.field), w.value);
        }
        rs.update();
        rs.close();
        Recordset back = db.openRecordset(QStringLiteral("SELECT * FROM t"), RecordsetType::Snapshot);
        const TagRecord record = buffer.record();
        // Fields are compared by position, so the buffer must also keep the table's column order.
        const QList<TagRecord::Field> fields = record.fields(); // made on each call
        ASSERT_EQ(fields.size(), back.fieldCount());
        for (int i = 0; i < back.fieldCount(); ++i) {
            const auto& f = fields[i];
            SCOPED_TRACE(f.name.toStdString());
            EXPECT_EQ(f.name, back.fieldName(i));
            // The key is the lower-cased column name.
            EXPECT_EQ(f.key, back.fieldName(i).toLower());
            EXPECT_EQ(f.value, back.value(i));
            // The type is compared separately, so a value equal in content but held as another
            // type still fails.
            EXPECT_EQ(f.value.type(), back.value(i).type());
        }
    }
}

TEST(RecordBuffer, RefusesWhatTheTableWouldRefuse)
{
    TempDir dir;
    Database db = Database::create(dir.file(QStringLiteral("t.mdb")));
    db.execute(QString::fromLatin1(kTable));
    db.execute(QStringLiteral("CREATE TABLE req (a LONG NOT NULL)"));
    db.execute(QStringLiteral("CREATE TABLE num (n COUNTER, a LONG)"));
    RecordBuffer buffer(std::make_shared<RecordLayout>(db, QStringLiteral("t")));
    // Returns the kind of the DbError that was thrown, or Other when nothing was thrown, so a
    // missing refusal shows up as Other.
    auto kind = [](auto&& f) {
        try {
            f();
        } catch (const DbError& e) {
            return e.kind();
        }
        return DbErrorKind::Other;
    };
    // Twelve characters do not fit the five of TEXT(5).
    EXPECT_EQ(kind([&] { buffer.set(QStringLiteral("testo"), Value(QStringLiteral("troppo lungo"))); }), DbErrorKind::TypeMismatch);
    EXPECT_EQ(kind([&] { buffer.set(QStringLiteral("intero"), Value(QStringLiteral("dieci"))); }), DbErrorKind::TypeMismatch);
    EXPECT_EQ(kind([&] { buffer.set(QStringLiteral("manca"), Value(1)); }), DbErrorKind::NoSuchField);
    // Building a layout for a table that does not exist throws at once.
    EXPECT_EQ(kind([&] { RecordLayout(db, QStringLiteral("nessuna")); }), DbErrorKind::NoSuchTable);
    RecordBuffer required(std::make_shared<RecordLayout>(db, QStringLiteral("req")));
    // The NOT NULL field is only checked when record() is asked for, not when the buffer is made.
    EXPECT_EQ(kind([&] { required.record(); }), DbErrorKind::Required);
    // An AutoNumber is numbered by the table: such a record is not made in memory.
    EXPECT_THROW(RecordLayout(db, QStringLiteral("num")), DbError);
}
