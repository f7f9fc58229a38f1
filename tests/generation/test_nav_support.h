#pragma once
// Test support of the navigation builders: the fixture shop of tests/data/generation/navigation
// (nested and hidden departments) in a copy of the empty shop database, in-memory department
// indexes, and golden files.
#include "common/testutil.h"
#include "generation/navigation.h"
#include "platform/db/database.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace mx::test {

inline QString navigationData(const QString& name)
{
    return dataDir() + QStringLiteral("/generation/navigation/") + name;
}

// catalog.mdb in dir: the empty shop's database with the fixture departments.
inline Database navigationShop(const TempDir& dir)
{
    const QString path = dir.file(QStringLiteral("catalog.mdb"));
    writeBytes(path, readBytes(builtProgramDir() + QStringLiteral("/new/catalog.mdb")));
    Database db = Database::open(path, OpenMode::Exclusive);
    db.executeScript(QString::fromUtf8(readBytes(navigationData(QStringLiteral("shop.sql")))));
    return db;
}

// One department row: key, parent ("" for Null), level, hidden.
inline Department dept(const char* id, const char* parent, int level, bool hidden = false,
                       const char* title = nullptr)
{
    Department d;
    d.ID = QString::fromLatin1(id);
    d.genitoreNull = parent == nullptr;
    d.genitore = QString::fromLatin1(parent ? parent : "");
    d.livello = level;
    d.pagina = QString::fromLatin1(id);
    d.titolo = title ? QString::fromUtf8(title) : d.ID.toUpper();
    d.nascosto = hidden;
    return d;
}

inline QStringList strings(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts)
        out << QString::fromUtf8(t);
    return out;
}

inline DepartmentIndex indexOf(QList<Department> rows, const QString& language = {})
{
    return DepartmentIndex::fromRows(std::move(rows), language);
}

// Compares actual with the golden file name of the navigation data; with MX_UPDATE_GOLDEN set
// the file is first rewritten from actual.
inline void expectGolden(const QString& name, const QByteArray& actual)
{
    const QString path = navigationData(name);
    if (qEnvironmentVariableIsSet("MX_UPDATE_GOLDEN"))
        writeBytes(path, actual);
    ASSERT_TRUE(QFileInfo::exists(path)) << name.toStdString();
    EXPECT_EQ(actual, readBytes(path)) << name.toStdString();
}

} // namespace mx::test
