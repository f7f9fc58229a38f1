// Times the MySQL scripts of a staging database of 10,000 products in 4 languages: writing the
// full scripts (beside the floor of writing the same bytes), loading them into MariaDB (beside
// the client's fixed cost and the goal of 5 s), and loading the incremental scripts of 1,000
// changed products (goal 0.2 s). The servers come from scripts/services.sh.
#include "platform/db/database.h"
#include "platform/files.h"
#include "platform/scripted_interaction.h"
#include "publish/dbexport.h"
#include "publish/incremental.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace mx;

namespace {

constexpr int kProducts = 10000;
const QString kToken = QStringLiteral("benchbenchbenchbench");

// A staging database shaped like the real one: per language a product table of long texts,
// a shared detail table of numbers and flags, and the departments.
void makeStaging(const QString& path)
{
    Database db = Database::create(path);
    db.setSynchronous(false);
    QString texts;
    for (int i = 1; i <= 18; ++i)
        texts += QStringLiteral(", testo%1 LONGTEXT").arg(i);
    for (const QString& s : {QString(), QStringLiteral("_l2"), QStringLiteral("_l3"), QStringLiteral("_l4")})
        db.executeScript(QStringLiteral("CREATE TABLE articoli%1 (ID LONG NOT NULL, pagina TEXT(50), sottopagina LONG DEFAULT 0%2);"
                                        "CREATE UNIQUE INDEX \"articoli%1.ID\" ON articoli%1 (ID);")
                             .arg(s, texts));
    QString numbers;
    for (int i = 0; i < 10; ++i)
        numbers += QStringLiteral(", importo%1 DOUBLE, scq%1 YESNO DEFAULT 0").arg(i);
    db.executeScript(QStringLiteral("CREATE TABLE dettaglio (ID LONG NOT NULL, codice TEXT(50), prezzo CURRENCY%1);"
                                    "CREATE UNIQUE INDEX \"dettaglio.ID\" ON dettaglio (ID);"
                                    "CREATE TABLE categorie (ID TEXT(50) NOT NULL, nascosto YESNO DEFAULT 0, iva SINGLE);"
                                    "CREATE UNIQUE INDEX \"categorie.ID\" ON categorie (ID);")
                         .arg(numbers));
    Transaction tx(db);
    for (const QString& s : {QString(), QStringLiteral("_l2"), QStringLiteral("_l3"), QStringLiteral("_l4")}) {
        QString sql = QStringLiteral("INSERT INTO articoli%1 VALUES (?, ?, ?").arg(s);
        for (int i = 1; i <= 18; ++i)
            sql += QStringLiteral(", ?");
        sql += QLatin1Char(')');
        for (int p = 1; p <= kProducts; ++p) {
            QList<Value> v{Value(p), Value(QStringLiteral("reparto%1.htm").arg(p % 200)), Value(p % 7)};
            for (int i = 1; i <= 18; ++i)
                v.append(Value(QStringLiteral("Testo %1 del prodotto %2 in lingua%3: l'olio \"extra\" è buono\r\nC:\\dati")
                                   .arg(i).arg(p).arg(s)));
            db.execute(sql, v);
        }
    }
    QString sql = QStringLiteral("INSERT INTO dettaglio VALUES (?, ?, ?");
    for (int i = 0; i < 10; ++i)
        sql += QStringLiteral(", ?, ?");
    sql += QLatin1Char(')');
    for (int p = 1; p <= kProducts; ++p) {
        QList<Value> v{Value(p), Value(QStringLiteral("COD%1").arg(p)), Value(Currency::fromRaw(p * 1234))};
        for (int i = 0; i < 10; ++i)
            v << Value(p * 1.25 + i) << Value(bool((p + i) % 2));
        db.execute(sql, v);
    }
    for (int c = 0; c < 200; ++c)
        db.execute(QStringLiteral("INSERT INTO categorie VALUES (?, 0, 22)"), {Value(QStringLiteral("reparto%1").arg(c))});
    tx.commit();
}

QMap<QString, QString> services()
{
    const QString root = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../.."));
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("bash"), {root + QStringLiteral("/scripts/services.sh"), QStringLiteral("start")});
    p.waitForFinished(180000);
    QMap<QString, QString> env;
    QFile f(QCoreApplication::applicationDirPath() + QStringLiteral("/../services/services.env"));
    if (p.exitCode() != 0 || !f.open(QIODevice::ReadOnly))
        return env;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.contains('='))
            env[QString::fromLatin1(line.left(line.indexOf('=')))] = QString::fromLatin1(line.mid(line.indexOf('=') + 1));
    return env;
}

// Runs the client with input; returns the seconds it took, or -1 on failure.
double client(const QMap<QString, QString>& s, const QString& database, const QByteArray& input)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MYSQL_PWD"), s.value(QStringLiteral("MYSQL_PASSWORD")));
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("mariadb"), {QStringLiteral("--no-defaults"), QStringLiteral("-h127.0.0.1"),
                                        QStringLiteral("-P") + s.value(QStringLiteral("MYSQL_PORT")),
                                        QStringLiteral("-u") + s.value(QStringLiteral("MYSQL_USER")),
                                        QStringLiteral("--default-character-set=latin1"), QStringLiteral("--force"), database});
    p.waitForStarted();
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(600000);
    const double secs = t.nsecsElapsed() / 1e9;
    const QByteArray err = p.readAllStandardError();
    if (p.exitCode() != 0 && !err.contains("Unknown table")) {
        std::fprintf(stderr, "client failed: %s\n", err.left(500).constData());
        return -1;
    }
    return secs;
}

// The published scripts of the four languages with the given prefix, concatenated.
QByteArray scripts(const QString& site, const char* prefix)
{
    QByteArray all;
    for (const QString& s : {QString(), QStringLiteral("_l2"), QStringLiteral("_l3"), QStringLiteral("_l4")})
        all += readFileBytes(site + QStringLiteral("/%1%2.sql").arg(QString::fromLatin1(prefix), s));
    return all;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ScriptedInteraction user;
    QTemporaryDir dir;
    ExportFolders f{dir.filePath(QStringLiteral("shop")), dir.filePath(QStringLiteral("site"))};
    QDir().mkpath(f.shop + QStringLiteral("/db"));
    QDir().mkpath(f.site);
    const QString staging = f.shop + QStringLiteral("/db/sql.mdb");
    makeStaging(staging);
    writeFileAtomic(f.site + QLatin1Char('/') + kToken + QStringLiteral(".sc"), "4\r\n");

    QElapsedTimer t;
    t.start();
    if (!EsportaDB(f, kToken, SqlScriptOptions{})) {
        std::fprintf(stderr, "full export failed\n");
        return 1;
    }
    const double write = t.nsecsElapsed() / 1e9;
    const QByteArray dropAll = scripts(f.site, "dbdel"), dataAll = scripts(f.site, "db");
    t.restart();
    writeFileAtomic(dir.filePath(QStringLiteral("floor.sql")), dataAll + dropAll);
    const double floor = t.nsecsElapsed() / 1e9;
    std::printf("full scripts, 4 languages x %d products: %.1f MB\n", kProducts, (dataAll.size() + dropAll.size()) / 1e6);
    std::printf("  write:  %.3f s   (floor, writing the same bytes: %.3f s)\n", write, floor);

    const auto s = services();
    if (s.isEmpty()) {
        std::printf("  load: not measured, the test servers did not start\n");
        return 1;
    }
    const QString database = QStringLiteral("mx_bench");
    client(s, QString(), "DROP DATABASE IF EXISTS mx_bench; CREATE DATABASE mx_bench;");
    const double overhead = client(s, database, "DO 1;");
    const double load = client(s, database, dropAll + dataAll);
    std::printf("  load:   %.3f s   (goal < 5 s; client start and login alone: %.3f s)\n", load, overhead);

    // The next build changes 1,000 products of language 1.
    QFile::copy(staging, f.shop + QStringLiteral("/db/last.mdb"));
    {
        Database db = Database::open(staging);
        db.execute(QStringLiteral("UPDATE articoli SET testo1 = testo1 || ' (nuovo)' WHERE ID % 10 = 0"));
    }
    for (const QString& n : QDir(f.site).entryList({QStringLiteral("*.sql")}, QDir::Files))
        QFile::remove(f.site + QLatin1Char('/') + n);
    const QString token2 = QStringLiteral("benchbenchbenchbenc2");
    writeFileAtomic(f.site + QLatin1Char('/') + token2 + QStringLiteral(".sc"), "4\r\n");
    t.restart();
    if (!EsportaDBModificati(f, token2, SqlScriptOptions{})) {
        std::fprintf(stderr, "incremental export failed\n");
        return 1;
    }
    const double diff = t.nsecsElapsed() / 1e9;
    const QByteArray incr = scripts(f.site, "dbdel") + scripts(f.site, "db");
    const double incLoad = client(s, database, incr);
    std::printf("incremental scripts of 1,000 changed products: %.2f MB\n", incr.size() / 1e6);
    std::printf("  difference step and write: %.3f s\n", diff);
    std::printf("  load:   %.3f s   (goal < 0.2 s; client start and login alone: %.3f s)\n", incLoad, overhead);
    client(s, QString(), "DROP DATABASE mx_bench;");
    return load < 0 || incLoad < 0 ? 1 : 0;
}
