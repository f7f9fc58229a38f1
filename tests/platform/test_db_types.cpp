// Jet column types: what each column takes, what it refuses, and how values read back.
#include "platform/db_fixture.h"

#include <QDateTime>

using namespace mx;
using namespace mx::test;

namespace {

// One write into a column of prodotti. When refused is set, the write must fail with TypeMismatch
// and stored is not read.
struct TypeCase {
    const char* field;
    Value in;
    Value stored; // what reads back; Null with refused = true: TypeMismatch
    bool refused = false;
};

std::vector<TypeCase> typeCases()
{
    // A fixed moment used both as a DATETIME value that must read back unchanged and as a value
    // that a LONG column refuses.
    const QDateTime when(QDate(2024, 3, 1), QTime(10, 20, 30));
    return {
        // TEXT(10)
        {"codice", Value(t("abcdefghij")), Value(t("abcdefghij"))},
        {"codice", Value(t("abcdefghijk")), Value(), true},
        {"codice", Value(12), Value(t("12"))},
        {"codice", Value(true), Value(t("True"))},
        // LONGTEXT: number-like text stays text
        {"descrizione", Value(t("0012")), Value(t("0012"))},
        {"descrizione", Value(QString(70000, QLatin1Char('m'))), Value(QString(70000, QLatin1Char('m')))},
        // CURRENCY: exact ten-thousandths
        {"prezzo", Value(Currency::fromRaw(9223372036854775807LL)), Value(Currency::fromRaw(9223372036854775807LL))},
        {"prezzo", Value(0.1), Value(Currency::fromRaw(1000))},
        {"prezzo", Value(t("12.34565")), Value(Currency::fromRaw(123456))},
        {"prezzo", Value(7), Value(Currency::fromRaw(70000))},
        {"prezzo", Value(t("dieci")), Value(), true},
        {"prezzo", Value(1e300), Value(), true},
        // SINGLE rounds to single precision, DOUBLE keeps the double
        {"peso", Value(0.1), Value(double(0.1f))},
        {"peso", Value(1e39), Value(), true},
        {"peso", Value(t("x")), Value(), true},
        {"rapporto", Value(0.1), Value(0.1)},
        {"rapporto", Value(Currency::fromRaw(15000)), Value(1.5)},
        // BYTE, INTEGER, LONG: ranges, rounding half to even, number text
        {"scorta", Value(255), Value(255)},
        {"scorta", Value(256), Value(), true},
        {"scorta", Value(-1), Value(), true},
        {"scorta", Value(2.5), Value(2)},
        {"scorta", Value(3.5), Value(4)},
        {"quantita", Value(-32768), Value(-32768)},
        {"quantita", Value(32768), Value(), true},
        {"visite", Value(2147483647LL), Value(2147483647LL)},
        {"visite", Value(2147483648LL), Value(), true},
        {"visite", Value(t(" 42 ")), Value(42)},
        {"visite", Value(t("42 pezzi")), Value(), true},
        {"visite", Value(when), Value(), true},
        // YESNO
        {"offerta", Value(true), Value(true)},
        {"offerta", Value(-1), Value(true)},
        {"offerta", Value(0), Value(false)},
        {"offerta", Value(t("forse")), Value(), true},
        // DATETIME: ISO text
        {"aggiunto", Value(when), Value(when)},
        {"aggiunto", Value(t("2024-03-01")), Value(QDateTime(QDate(2024, 3, 1), QTime(0, 0)))},
        {"aggiunto", Value(t("ieri")), Value(), true},
        {"aggiunto", Value(5), Value(), true},
        // Null goes everywhere that is not required
        {"prezzo", Value(), Value()},
    };
}

class DbTypes : public SampleDbTest {
protected:
    // The one 'base' row means each UPDATE in these tests touches exactly one row. The counts of 1
    // further down rely on this.
    void SetUp() override
    {
        SampleDbTest::SetUp();
        m_db.execute(QStringLiteral("INSERT INTO prodotti (codice) VALUES ('base')"));
    }
};

} // namespace

TEST_F(DbTypes, RecordsetWritesAreCheckedAndReadBackByType)
{
    // Each case uses a fresh dynaset with one new row.
    for (const auto& c : typeCases()) {
        const QString field = t(c.field);
        SCOPED_TRACE(c.field + std::string(" <- ") + describe(c.in).toStdString());
        Recordset rs = m_db.openRecordset(QStringLiteral("prodotti"), RecordsetType::Dynaset);
        rs.addNew();
        if (c.refused) {
            // A refused value fails inside setValue itself, before update. cancelUpdate then drops
            // the pending new row so it never reaches the table.
            EXPECT_EQ(errorKind([&] { rs.setValue(field, c.in); }), DbErrorKind::TypeMismatch);
            rs.cancelUpdate();
            continue;
        }
        rs.setValue(field, c.in);
        rs.update();
        // Moving to lastModified reads back the row just written, not the 'base' row.
        rs.setBookmark(rs.lastModified());
        const Value got = rs.value(field);
        EXPECT_EQ(got, c.stored);
        // The type is checked separately because Value equality crosses types: Currency 1 equals
        // integer 1.
        EXPECT_EQ(got.type(), c.stored.type());
    }
}

TEST_F(DbTypes, SqlWritesAreRefusedLikeRecordsetWrites)
{
    for (const auto& c : typeCases()) {
        if (!c.refused)
            continue;
        const QString field = t(c.field);
        SCOPED_TRACE(c.field + std::string(" <- ") + describe(c.in).toStdString());
        // Each refused case must also fail when it is bound into an UPDATE of the base row and
        // into an INSERT.
        EXPECT_EQ(errorKind([&] { m_db.execute(QStringLiteral("UPDATE prodotti SET %1 = ?").arg(field), {c.in}); }),
                  DbErrorKind::TypeMismatch);
        EXPECT_EQ(errorKind([&] { m_db.execute(QStringLiteral("INSERT INTO prodotti (%1) VALUES (?)").arg(field), {c.in}); }),
                  DbErrorKind::TypeMismatch);
    }
    // Literal values in the SQL text are held to the types too.
    EXPECT_EQ(errorKind([&] { m_db.execute(QStringLiteral("UPDATE prodotti SET codice = 'abcdefghijk'")); }), DbErrorKind::TypeMismatch);
    // A value computed by the SQL itself is checked as well, and this currency sum is refused.
    EXPECT_EQ(errorKind([&] { m_db.execute(QStringLiteral("UPDATE prodotti SET prezzo = prezzo + 0.5")); }), DbErrorKind::TypeMismatch);
    // Number text is converted for a BYTE column and reads back as the number 12. execute returns
    // the count of rows changed.
    EXPECT_EQ(m_db.execute(QStringLiteral("UPDATE prodotti SET scorta = '12'")), 1);
    EXPECT_EQ(m_db.scalar(QStringLiteral("SELECT scorta FROM prodotti")), Value(12));
}

// Writes of values already converted for their columns skip the second check, and only they:
// the plain SQL writes around them, also after one that failed, are still held to the types.
TEST_F(DbTypes, ConvertedWritesLeaveTheChecksOnForEveryOtherWrite)
{
    // 256 is one above BYTE's range. This statement serves as the probe that the checks are on.
    const QString bad = QStringLiteral("UPDATE prodotti SET scorta = 256");
    Recordset rs = m_db.openRecordset(QStringLiteral("prodotti"), RecordsetType::Dynaset);
    rs.addNew();
    rs.setValue(QStringLiteral("scorta"), Value(7));
    rs.update();
    EXPECT_EQ(errorKind([&] { m_db.execute(bad); }), DbErrorKind::TypeMismatch);

    EXPECT_EQ(m_db.executeConverted(QStringLiteral("INSERT INTO prodotti (codice, scorta) VALUES (?, ?)"),
                                    {Value(t("conv")), Value(9)}), 1);
    // This statement fails on a table that does not exist, and its error kind is ignored. The
    // probe that follows shows that a failed converted write still leaves the checks on.
    errorKind([&] { m_db.executeConverted(QStringLiteral("INSERT INTO nessuna (x) VALUES (?)"), {Value(1)}); });
    EXPECT_EQ(errorKind([&] { m_db.execute(bad); }), DbErrorKind::TypeMismatch);
    EXPECT_EQ(m_db.scalar(QStringLiteral("SELECT scorta FROM prodotti WHERE codice = 'conv'")), Value(9));

    // One statement over several rows: each row gets its own values (texts included, which
    // are bound without a copy of their own), and the checks are on again afterwards.
    const QList<Value> a{Value(t("riga-a")), Value(1)}, b{Value(t("riga-b è")), Value()}, c{Value(t("riga-c")), Value(3)};
    // Takes pointers to the rows, so a, b and c must outlive the call. Returns 3, the number of
    // rows inserted.
    EXPECT_EQ(m_db.executeConvertedRows(QStringLiteral("INSERT INTO prodotti (codice, scorta) VALUES (?, ?)"), {&a, &b, &c}), 3);
    EXPECT_EQ(m_db.scalar(QStringLiteral("SELECT group_concat(codice || '=' || ifnull(scorta, 'null'), ';') FROM "
                                         "(SELECT * FROM prodotti WHERE codice LIKE 'riga-%' ORDER BY codice)")),
              Value(t("riga-a=1;riga-b è=null;riga-c=3")));
    EXPECT_EQ(errorKind([&] { m_db.execute(bad); }), DbErrorKind::TypeMismatch);
}

TEST_F(DbTypes, YesNoReadsAnyNonZeroAsTrueAndStoresOneAndZero)
{
    // An imported file may hold the engine's -1.
    m_db.execute(QStringLiteral("UPDATE prodotti SET offerta = -1"));
    // An -1 written straight by SQL still reads back as true.
    Recordset rs = m_db.openRecordset(QStringLiteral("SELECT offerta FROM prodotti"), RecordsetType::Snapshot);
    EXPECT_EQ(rs.value(QStringLiteral("offerta")), Value(true));

    m_db.execute(QStringLiteral("UPDATE prodotti SET offerta = ?"), {Value(true)});
    // TRUE compares as 1 here, so a count of 1 shows that true was stored as 1.
    EXPECT_EQ(m_db.scalar(QStringLiteral("SELECT count(*) FROM prodotti WHERE offerta = TRUE")).toInt(), 1);
    m_db.execute(QStringLiteral("UPDATE prodotti SET offerta = ?"), {Value(false)});
    EXPECT_EQ(m_db.scalar(QStringLiteral("SELECT count(*) FROM prodotti WHERE offerta <> TRUE")).toInt(), 1);
}

TEST(DbValue, ConversionsFollowTheRuntime)
{
    EXPECT_EQ(Value(true).toInt(), -1);
    EXPECT_EQ(Value(2.5).toInt(), 2);
    EXPECT_EQ(Value(-3.5).toInt(), -4);
    EXPECT_EQ(Value(Currency::fromRaw(25000)).toInt(), 2);
    EXPECT_EQ(Value(QStringLiteral("12.5")).toDouble(), 12.5);
    EXPECT_EQ(Value(QStringLiteral("abc")).toDouble(), 0);
    EXPECT_EQ(Value().toString(), QString());
    EXPECT_EQ(Value(0.1).toString(), QStringLiteral("0.1"));
    EXPECT_EQ(Value(Currency::fromRaw(-125000)).toString(), QStringLiteral("-12.5"));
    EXPECT_EQ(Value(QStringLiteral("0.30000000000000004")).toCurrency().raw(), 3000);
    EXPECT_EQ(Value(QStringLiteral("Vero")).toBool(), true);
    EXPECT_EQ(Value(QStringLiteral("0")).toBool(), false);
    EXPECT_EQ(Value(Currency::fromRaw(10000)), Value(1));
    EXPECT_FALSE(Value(QStringLiteral("1")) == Value(1));
    EXPECT_EQ(Value::fromVariant(QVariant()), Value());
    EXPECT_EQ(Value::fromVariant(QVariant(qlonglong(7))), Value(7));
}

// The type word is matched regardless of case, and words after it ("NOT NULL", "DEFAULT 0") are
// ignored. A size counts only if it is a closed bracket holding a number, optionally followed by a
// second number that is dropped: "TEXT(10,2)" gives 10, while "TEXT(5,)" falls back to 255. Only
// Text keeps a size, so "DOUBLE(8)" reads as size 0.
TEST(DbValue, DeclaredTypesReadAsJetTypes)
{
    struct Case {
        const char* declared;
        JetType type;
        int size;
    };
    const Case cases[] = {
        {"TEXT(50)", JetType::Text, 50},
        {"  varchar ( 20 )", JetType::Text, 20},
        {"TEXT(10,2)", JetType::Text, 10},
        {"TEXT (0)", JetType::Text, 0},
        {"TEXT", JetType::Text, 255},
        {"TEXT(", JetType::Text, 255},     // an unclosed bracket gives no size
        {"TEXT(12", JetType::Text, 255},
        {"TEXT(x)", JetType::Text, 255},
        {"TEXT(5,)", JetType::Text, 255},
        {"LONGTEXT", JetType::Memo, 0},
        {"YesNo NOT NULL", JetType::YesNo, 0},
        {"LONG DEFAULT 0", JetType::Long, 0},
        {"DOUBLE(8)", JetType::Double, 0},
        {"CURRENCY", JetType::Currency, 0},
        {"DATETIME", JetType::DateTime, 0},
        {"", JetType::Unknown, 0},
        {"(50)", JetType::Unknown, 0},
        {"GUID", JetType::Unknown, 0},
        {"TEXT2", JetType::Text, 255}, // the word is the letters only: "TEXT", then "2" is ignored
    };
    for (const Case& c : cases) {
        const ColumnType t = parseDeclaredType(QString::fromLatin1(c.declared));
        EXPECT_EQ(t.type, c.type) << c.declared;
        EXPECT_EQ(t.size, c.size) << c.declared;
    }
}
