// The record of sent files: the new/changed decision against rows as older and newer records
// hold them, what a row is written as, and the clean-up.
#include "publish/fakeftp_shop.h"
#include "publish/sentfiles.h"

#include <gtest/gtest.h>

using namespace mx;
using mx::test::UploadShop;
using State = SentFiles::State;

namespace {

// The only key ever written to the table, so a lookup of any other key finds no row and must come
// back as New.
const QString kKey = QStringLiteral("Host//www/A.htm");

// Every time falls on the same day and hour, so at(5, 400) is 10:00:05.400, the same instant that
// the millisecond row string below spells out.
QDateTime at(int second, int ms = 0) { return QDateTime(QDate(2024, 5, 1), QTime(10, 0, second, ms)); }

// Writes one row as a record left by any writer would hold it (text or Null date and size).
void putRow(const QString& db, const Value& data, const Value& size)
{
    // putRow empties the table before inserting, so each case sees exactly one row, and the stored
    // date and size stay whatever Value the case gives, Null included.
    Database d = Database::open(db);
    d.execute(QStringLiteral("DELETE FROM file"));
    d.execute(QStringLiteral("INSERT INTO file (nome, data, peso) VALUES (?, ?, ?)"), { kKey, data, size });
}

} // namespace

TEST(SentFiles, NewChangedOrUnchangedAgainstTheRow)
{
    struct Case {
        const char* what;
        Value data; // as stored; Null for none
        Value size;
        QDateTime modified;
        qint64 fileSize;
        State expect;
    };
    // The cases show how a whole-second row is compared: it counts as 10:00:05.000, so at(5) is
    // Unchanged while at(5, 400), in the same second, is Changed.
    const Value old(QStringLiteral("2024-05-01 10:00:05")); // whole seconds: records written before milliseconds
    const Value ms(QStringLiteral("2024-05-01 10:00:05.400"));
    // Only an exact match of both time and size gives Unchanged; an older file, a missing date or
    // a missing size all give Changed.
    const Case cases[] = {
        { "whole-second row, file at the start of that second", old, Value(qint64(7)), at(5), 7, State::Unchanged },
        { "whole-second row, file rebuilt later in that second", old, Value(qint64(7)), at(5, 400), 7, State::Changed },
        { "whole-second row, file a second later", old, Value(qint64(7)), at(6), 7, State::Changed },
        { "row to the millisecond, same file", ms, Value(qint64(7)), at(5, 400), 7, State::Unchanged },
        { "row to the millisecond, file one millisecond later", ms, Value(qint64(7)), at(5, 401), 7, State::Changed },
        { "same time, other size", ms, Value(qint64(7)), at(5, 400), 8, State::Changed },
        { "older file, other size", ms, Value(qint64(7)), at(5, 399), 8, State::Changed },
        { "older file a millisecond, same size", ms, Value(qint64(7)), at(5, 399), 7, State::Changed },
        { "older file a day (another template's asset), same size", ms, Value(qint64(7)), at(5, 400).addDays(-1), 7,
          State::Changed },
        { "row with a T and more digits", Value(QStringLiteral("2024-05-01T10:00:05.4009")), Value(qint64(7)), at(5, 400), 7,
          State::Unchanged },
        { "row with a date alone", Value(QStringLiteral("2024-05-01")), Value(qint64(7)), at(0), 7, State::Changed },
        { "row without a date (day zero)", Value(), Value(qint64(7)), QDateTime(QDate(1950, 1, 1), QTime(0, 0)), 7, State::Changed },
        { "row without a size, same time", ms, Value(), at(5, 400), 7, State::Changed },
    };
    // One shop serves every case, because putRow replaces the row and a new SentFiles is built for
    // each case, after the row it must read is written.
    UploadShop shop;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        putRow(shop.db, c.data, c.size);
        const SentFiles rec(shop.db);
        EXPECT_EQ(rec.state(kKey, c.modified, c.fileSize), c.expect);
        // Keys are found without regard to case; other keys are new.
        EXPECT_EQ(rec.state(kKey.toLower(), c.modified, c.fileSize), c.expect);
        EXPECT_EQ(rec.state(QStringLiteral("Host//other/A.htm"), c.modified, c.fileSize), State::New);
    }
}

TEST(SentFiles, RowKeepsTheMillisecondsAndReadsAsADate)
{
    UploadShop shop;
    {
        SentFiles rec(shop.db);
        // Recording the same key twice must leave a single row, which the size check after the
        // reopen confirms, holding the second send's time and size.
        ASSERT_TRUE(rec.record(kKey, at(5, 400), 7));
        EXPECT_EQ(rec.state(kKey, at(5, 400), 7), State::Unchanged); // the copy in memory follows
        ASSERT_TRUE(rec.record(kKey, at(5, 900), 9));                // a second send updates the row
    }
    Database d = Database::open(shop.db);
    // The date is read twice: as text, to see the milliseconds kept, and raw, to see what another
    // reader's date conversion makes of it.
    const auto rows = d.query(QStringLiteral("SELECT nome, CAST(data AS TEXT), data, peso FROM file"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(1).toString(), QStringLiteral("2024-05-01 10:00:05.900"));
    EXPECT_EQ(rows[0].value(2).toDateTime(), at(5)); // other readers of the column still see its date
    EXPECT_EQ(rows[0].value(3).toInt(), 9);
    d.close();
    // The record is opened again only after close, so its answers come from the stored row alone.
    const SentFiles again(shop.db);
    EXPECT_EQ(again.state(kKey, at(5, 900), 9), State::Unchanged);
    EXPECT_EQ(again.state(kKey, at(5, 901), 9), State::Changed);
}

TEST(SentFiles, CleanUpForgetsOneFolderByExactPrefix)
{
    UploadShop shop;
    // keys[1] differs from the prefix only in case, and keys[2] starts with the prefix's letters
    // but not with its slash.
    const QStringList keys { QStringLiteral("h//www/shop/a.htm"), QStringLiteral("H//WWW/SHOP/b.htm"), QStringLiteral("h//www/shopping/c.htm"),
                             QStringLiteral("h//www/sho_/d.htm") };
    {
        SentFiles rec(shop.db);
        for (const QString& k : keys)
            rec.record(k, at(1), 1);
        // The prefix ends in a slash, so forget removes keys[0] and keys[1] but leaves keys[2] and
        // keys[3], as the rows read at the end show.
        rec.forget(QStringLiteral("h//www/shop/"));
        EXPECT_EQ(rec.state(keys[0], at(1), 1), State::New);
        EXPECT_EQ(rec.state(keys[2], at(1), 1), State::Unchanged);
    }
    QStringList left;
    for (const QString& row : shop.rows())
        left << row.section(QLatin1Char('|'), 0, 0);
    EXPECT_EQ(left, (QStringList { keys[3], keys[2] }));
}
