#pragma once
// Shared set-up of the MySQL script tests: the fixture staging database and a shop/site pair.
#include "common/testutil.h"
#include "platform/db/database.h"
#include "platform/settings.h"
#include "publish/dbexport.h"

#include <QDir>
#include <QString>

namespace mx::test {

inline QString sqlData(const QString& name) { return dataDir() + QStringLiteral("/publish/sql/") + name; }

// A staging database at path made from tests/data/publish/sql/staging.sql.
inline void makeStaging(const QString& path)
{
    Database db = Database::create(path);
    db.executeScript(QString::fromUtf8(readBytes(sqlData(QStringLiteral("staging.sql")))));
    db.close();
}

// The statement terminator setting QS2 for the length of a test.
class Qs2 {
public:
    explicit Qs2(const QString& value) { set(value); }
    ~Qs2() { DeleteSetting(QStringLiteral("AppIni"), QStringLiteral("QS2")); }
    void set(const QString& value) { SaveSetting(QStringLiteral("AppIni"), QStringLiteral("QS2"), value); }
};

// A built shop: shop/db/sql.mdb from the fixture and site/<token>.sc announcing languages.
struct BuiltShop {
    TempDir dir;
    ExportFolders folders;
    QString token = QStringLiteral("abcdefghijklmnopqrst");

    explicit BuiltShop(int languages = 1)
    {
        folders.shop = dir.file(QStringLiteral("shop"));
        folders.site = dir.file(QStringLiteral("site"));
        QDir().mkpath(folders.shop + QStringLiteral("/db"));
        QDir().mkpath(folders.site);
        makeStaging(staging());
        if (languages > 0)
            writeBytes(site(token + QStringLiteral(".sc")), QByteArray::number(languages) + "\r\n");
    }
    QString staging() const { return folders.shop + QStringLiteral("/db/sql.mdb"); }
    QString db(const QString& name) const { return folders.shop + QStringLiteral("/db/") + name; }
    QString site(const QString& name) const { return folders.site + QLatin1Char('/') + name; }
};

} // namespace mx::test
