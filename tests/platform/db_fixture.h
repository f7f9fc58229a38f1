#pragma once
// Shared set-up of the database layer tests: a fresh database made from the sample schema.
#include "common/testutil.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"

#include <QFile>
#include <gtest/gtest.h>

namespace mx::test {

inline QString sampleSchema()
{
    return QString::fromUtf8(readBytes(dataDir() + QStringLiteral("/platform/db/sample.sql")));
}

// A new database file at path holding the sample schema and rows, closed again.
inline void makeSample(const QString& path)
{
    Database db = Database::create(path);
    db.executeScript(sampleSchema());
    db.close();
}

// A test with its own copy of the sample database, open exclusively as m_db.
class SampleDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        makeSample(m_dir.file(QStringLiteral("a.mdb")));
        m_db = Database::open(m_dir.file(QStringLiteral("a.mdb")), OpenMode::Exclusive);
    }
    TempDir m_dir;
    Database m_db;
};

// Runs f and returns the kind of the DbError it threw; fails the test when nothing was thrown.
template <typename F>
DbErrorKind errorKind(F&& f)
{
    try {
        f();
    } catch (const DbError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "no DbError thrown";
    return DbErrorKind::Other;
}

} // namespace mx::test

namespace mx {
inline void PrintTo(DbErrorKind k, std::ostream* os) { *os << DbError::kindName(k).toStdString(); }
} // namespace mx
