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
    // A published script ("db.sql", "dbdel_l2.sql") in the site folder, under its name of the
    // build token.
    QString script(const QString& name) const { return site(publishedScriptName(token, name.chopped(4))); }
};

// A script written by a test, closed with the end line the server script asks for: "#FINE " and
// the number of its statements, the lines that end with the terminator of its head (";" or the
// "#QS=" line's).
inline QByteArray withEnd(const QByteArray& script)
{
    QByteArray term = ";";
    const QList<QByteArray> lines = script.split('\n');
    if (lines.size() > 1 && lines[1].startsWith("#QS="))
        term = lines[1].mid(4).trimmed();
    int statements = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = QByteArray(lines[i]).replace('\r', "");
        if (!line.startsWith('#') && line.endsWith(term))
            ++statements;
    }
    return script + (script.endsWith('\n') || script.isEmpty() ? "" : "\r\n") + "#FINE " + QByteArray::number(statements) + "\r\n";
}

} // namespace mx::test
