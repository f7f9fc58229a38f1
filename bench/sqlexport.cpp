// Times the MySQL scripts of a staging database of 10,000 products in 4 languages: writing the
// full scripts (beside the floor of writing the same bytes), loading them into MariaDB as the
// shop's server does (posted to updatedb.php under php -S, goal 5 s) and with the command-line
// client (beside its fixed cost), and loading the incremental scripts of 1,000 changed products
// both ways (goal 0.2 s; through updatedb.php first on a catalogue whose pages the server has to
// read from disk, then again with them in memory). The servers come from scripts/services.sh.
#include "generation/expander.h"
#include "generation/expander_records.h"
#include "generation/tagparse.h"
#include "generation/textfuncs.h"
#include "platform/codepage.h"
#include "platform/db/database.h"
#include "platform/files.h"
#include "platform/scripted_interaction.h"
#include "publish/dbexport.h"
#include "publish/incremental.h"
#include "publish/updatedb.h"
#include "processcpu.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

using namespace mx;

namespace {

constexpr int kProducts = 10000;
constexpr int kDepartments = 200;
const QString kToken = QStringLiteral("benchbenchbenchbench");
const QString kSuffixes[] = {QString(), QStringLiteral("_l2"), QStringLiteral("_l3"), QStringLiteral("_l4")};

// A staging database shaped like the real one: per language a product table of long texts,
// a shared detail table of numbers and flags, and the departments.
void makeStaging(const QString& path)
{
    Database db = Database::create(path);
    db.setSynchronous(false);
    QString texts;
    for (int i = 1; i <= 18; ++i)
        texts += QStringLiteral(", testo%1 LONGTEXT").arg(i);
    for (const QString& s : kSuffixes)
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
    for (const QString& s : kSuffixes) {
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
    for (int c = 0; c < kDepartments; ++c)
        db.execute(QStringLiteral("INSERT INTO categorie VALUES (?, 0, 22)"), {Value(QStringLiteral("reparto%1").arg(c))});
    tx.commit();
}

QString sourceRoot() { return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../..")); }
// The loopback servers' folder: MX_SERVICES_DIR when set, as scripts/services.sh takes it, else
// the services folder of this build.
QString servicesDir()
{
    const QByteArray env = qgetenv("MX_SERVICES_DIR");
    return env.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../services")
                         : QString::fromLocal8Bit(env);
}

QMap<QString, QString> services()
{
    const QString root = sourceRoot();
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The script starts (or finds) the servers in the folder this benchmark reads.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MX_SERVICES_DIR"), servicesDir());
    p.setProcessEnvironment(environment);
    p.start(QStringLiteral("bash"), {root + QStringLiteral("/scripts/services.sh"), QStringLiteral("start")});
    p.waitForFinished(180000);
    QMap<QString, QString> env;
    QFile f(servicesDir() + QStringLiteral("/services.env"));
    if (p.exitCode() != 0 || !f.open(QIODevice::ReadOnly))
        return env;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.contains('='))
            env[QString::fromLatin1(line.left(line.indexOf('=')))] = QString::fromLatin1(line.mid(line.indexOf('=') + 1));
    return env;
}

// Runs the client with input; returns the seconds it took, or -1 when the client reports an
// error (no --force: a statement that fails fails the run). out receives what it printed.
double client(const QMap<QString, QString>& s, const QString& database, const QByteArray& input, QByteArray* out = nullptr)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MYSQL_PWD"), s.value(QStringLiteral("MYSQL_PASSWORD")));
    p.setProcessEnvironment(env);
    QStringList args{QStringLiteral("--no-defaults"), QStringLiteral("-h127.0.0.1"),
                     QStringLiteral("-P") + s.value(QStringLiteral("MYSQL_PORT")),
                     QStringLiteral("-u") + s.value(QStringLiteral("MYSQL_USER")),
                     QStringLiteral("--default-character-set=latin1"), QStringLiteral("--batch"),
                     QStringLiteral("--skip-column-names")};
    if (!database.isEmpty())
        args.append(database);
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("mariadb"), args);
    p.waitForStarted();
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(600000);
    const double secs = t.nsecsElapsed() / 1e9;
    if (out)
        *out = p.readAllStandardOutput().trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "client failed: %s\n", p.readAllStandardError().left(500).constData());
        return -1;
    }
    return secs;
}

// Processor seconds a server of the rig (pid file "mariadb.pid", "php.pid") has used so far
// (user and system), or -1: beside a wall time taken on a busy machine, this shows the
// server's own share of a load.
double serverSeconds(const char* pidFileName = "mariadb.pid")
{
    QFile pidFile(servicesDir() + QLatin1Char('/') + QString::fromLatin1(pidFileName));
    if (!pidFile.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const qint64 pid = pidFile.readAll().trimmed().toLongLong(&ok);
    return ok ? bench::processTreeCpuSeconds(pid) : -1;
}

// Pages the server has read from disk so far (its buffer pool misses), or -1.
long long pagesRead(const QMap<QString, QString>& s)
{
    QByteArray n;
    if (client(s, QString(), "SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = 'INNODB_BUFFER_POOL_READS';", &n) < 0)
        return -1;
    bool ok = false;
    const long long v = n.toLongLong(&ok);
    return ok ? v : -1;
}

// Rows of the bench's tables in the database, as the client prints the number.
QByteArray rowCount(const QMap<QString, QString>& s, const QString& database)
{
    QByteArray n;
    if (client(s, database, "SELECT (SELECT COUNT(*) FROM articoli) + (SELECT COUNT(*) FROM articoli_l2)"
                            " + (SELECT COUNT(*) FROM articoli_l3) + (SELECT COUNT(*) FROM articoli_l4)"
                            " + (SELECT COUNT(*) FROM dettaglio) + (SELECT COUNT(*) FROM categorie);", &n) < 0)
        return QByteArray();
    return n;
}

// The full load as a republish meets it: the database holds the previous catalogue, the
// drop scripts remove its tables and the data scripts make and fill them again. Returns the
// seconds, or -1 when a statement failed or the database then lacks a row.
struct Load {
    double secs = -1;
    double server = -1; // the server's processor seconds
    double php = -1;    // php -S's processor seconds
};

Load fullLoad(const QMap<QString, QString>& s, const QString& database, const char* charset,
              const QByteArray& drop, const QByteArray& data, const QByteArray& before, const QByteArray& after)
{
    const QByteArray db = database.toLatin1();
    if (client(s, QString(), "DROP DATABASE IF EXISTS " + db + "; CREATE DATABASE " + db + charset + ";") < 0
        || client(s, database, data) < 0)
        return {};
    Load l;
    const double server = serverSeconds();
    l.secs = client(s, database, before + drop + data + after);
    l.server = serverSeconds() - server;
    const QByteArray rows = rowCount(s, database);
    if (rows != QByteArray::number(5 * kProducts + kDepartments)) {
        std::fprintf(stderr, "the load left %s rows instead of %d\n", rows.constData(), 5 * kProducts + kDepartments);
        return {};
    }
    return l;
}

// The published scripts of the four languages with the given prefix, concatenated.
QByteArray scripts(const QString& site, const QString& token, const char* prefix)
{
    QByteArray all;
    for (const QString& s : kSuffixes)
        all += readFileBytes(site + QLatin1Char('/') + publishedScriptName(token, QString::fromLatin1(prefix) + s));
    return all;
}

// The shop's site on the loopback web server: funcs.php and updatedb.php of every language,
// merged from program/code as a build merges them, with the rig's MariaDB account. False after
// a message when a script cannot be merged.
class NoStaging final : public StagingTarget {
public:
    void checkTables(const QString&) override {}
    void addRow(const QString&, const TagRecord&) override {}
};

bool mergeServerScripts(const QString& folder, const QMap<QString, QString>& s, const QString& database,
                        const QString& token)
{
    QDir().mkpath(folder);
    for (const QString& sfx : kSuffixes) {
        TagRecord r;
        r.add(QStringLiteral("IDlingua"), Value(sfx));
        r.add(QStringLiteral("db_security"), Value(token));
        r.add(QStringLiteral("db_hostname"), Value(JsVirgolette(QStringLiteral("127.0.0.1:") + s.value(QStringLiteral("MYSQL_PORT")))));
        r.add(QStringLiteral("db_username"), Value(JsVirgolette(s.value(QStringLiteral("MYSQL_USER")))));
        r.add(QStringLiteral("db_password"), Value(JsVirgolette(s.value(QStringLiteral("MYSQL_PASSWORD")))));
        r.add(QStringLiteral("db_dbname"), Value(JsVirgolette(database)));
        r.add(QStringLiteral("php_globals"), Value(QStringLiteral("$ivacompresa = 1;\r\n$cambio = 0;\r\n")));
        for (const QString& name : {QStringLiteral("funcs.php"), QStringLiteral("updatedb.php")}) {
            PageOptions o;
            o.templatePath = sourceRoot() + QStringLiteral("/program/code/") + name;
            o.suffix = sfx;
            o.serverScript = true;
            NoStaging staging;
            try {
                const auto text = expandPage(fromCp1252(readFileBytes(o.templatePath)), o, r, {}, staging);
                if (!text || !writePage(folder + QLatin1Char('/') + PutSuffisso(name, sfx), *text, false))
                    throw std::runtime_error("not merged");
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s%s: %s\n", qPrintable(name), qPrintable(sfx), e.what());
                return false;
            }
        }
    }
    return true;
}

// The load as the publishing run makes it: the server scripts of the build (token) merged into
// the web folder sub and the scripts of the four languages uploaded beside them (not timed),
// then one POST per language (timed). Returns the seconds of the posts, or -1 when a language
// did not answer OK; the caller checks the rows. Every build gets a folder of its own: the web
// server may keep a script it ran a moment ago. With headerOnly every script is only its first
// line: the posts load nothing, which gives the fixed cost of the four requests.
Load phpLoad(const QMap<QString, QString>& s, const ExportFolders& f, const QString& token, const QString& sub,
             const QString& database, bool headerOnly = false)
{
    const QString web = s.value(QStringLiteral("DOCROOT")) + QLatin1Char('/') + sub;
    if (!mergeServerScripts(web, s, database, token))
        return {};
    for (const QString& sfx : kSuffixes)
        for (const char* prefix : {"dbdel", "db"}) {
            const QString name = publishedScriptName(token, QString::fromLatin1(prefix) + sfx);
            QFile::remove(web + QLatin1Char('/') + name);
            if (headerOnly ? !writeFileAtomic(web + QLatin1Char('/') + name, "#" + token.toLatin1() + "\r\n#FINE 0\r\n")
                           : !QFile::copy(f.site + QLatin1Char('/') + name, web + QLatin1Char('/') + name))
                return {};
        }
    UpdateDbInputs in;
    in.shopFolder = f.shop;
    in.siteFolder = f.site;
    in.siteUrl = QStringLiteral("http://127.0.0.1:%1/%2").arg(s.value(QStringLiteral("HTTP_PORT")), sub);
    in.token = token;
    UpdateDb job(in);
    job.setTimeoutMs(600000);
    Load l;
    const double server = serverSeconds(), php = serverSeconds("php.pid");
    QElapsedTimer t;
    t.start();
    // The posts alone: the records of a successful upload (last.mdb, last.ini) are no load.
    const QString answers = job.UpdateDB();
    l.secs = t.nsecsElapsed() / 1e9;
    l.server = serverSeconds() - server;
    l.php = serverSeconds("php.pid") - php;
    if (!answers.isEmpty() || job.languageCount() != 4) {
        std::fprintf(stderr, "updatedb.php: %s\n", qPrintable(answers));
        for (int i = 1; i <= 4; ++i)
            std::fprintf(stderr, "  db%d.log: %s\n", i,
                         readFileBytes(f.shop + QStringLiteral("/db%1.log").arg(i)).left(500).constData());
        return {};
    }
    return l;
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
    if (!writeFileAtomic(f.site + QLatin1Char('/') + kToken + QStringLiteral(".sc"), "4\r\n"))
        return 1;

    QElapsedTimer t;
    t.start();
    if (!EsportaDB(f, kToken, SqlScriptOptions{})) {
        std::fprintf(stderr, "full export failed\n");
        return 1;
    }
    const double write = t.nsecsElapsed() / 1e9;
    const QByteArray dropAll = scripts(f.site, kToken, "dbdel"), dataAll = scripts(f.site, kToken, "db");
    t.restart();
    if (!writeFileAtomic(dir.filePath(QStringLiteral("floor.sql")), dataAll + dropAll))
        return 1;
    const double floor = t.nsecsElapsed() / 1e9;
    std::printf("full scripts, 4 languages x %d products: %.1f MB\n", kProducts, (dataAll.size() + dropAll.size()) / 1e6);
    std::printf("  write:  %.3f s   (floor, writing the same bytes: %.3f s)\n", write, floor);

    const auto s = services();
    if (s.isEmpty()) {
        std::printf("  load: not measured, the test servers did not start\n");
        return 1;
    }
    const QString database = QStringLiteral("mx_bench");
    const double overhead = client(s, QString(), "DO 1;");

    // The product's own load, over the previous catalogue of a database of the server's
    // default character set.
    const QString phpDatabase = QStringLiteral("mx_bench_php");
    Load php;
    if (client(s, QString(), "DROP DATABASE IF EXISTS mx_bench_php; CREATE DATABASE mx_bench_php;") >= 0
        && client(s, phpDatabase, dataAll) >= 0)
        php = phpLoad(s, f, kToken, QStringLiteral("mx_bench_full"), phpDatabase);
    if (php.secs >= 0 && rowCount(s, phpDatabase) != QByteArray::number(5 * kProducts + kDepartments)) {
        std::fprintf(stderr, "updatedb.php left %s rows instead of %d\n", rowCount(s, phpDatabase).constData(),
                     5 * kProducts + kDepartments);
        php = {};
    }
    const Load posts = phpLoad(s, f, kToken, QStringLiteral("mx_bench_empty"), phpDatabase, true);
    std::printf("  load through updatedb.php (php -S, mysqli), dbdel then db over the previous catalogue: %.3f s   (goal < 5 s;"
                " four posts that load nothing: %.3f s)\n",
                php.secs, posts.secs);
    std::printf("    server processor time %.2f s, php -S %.2f s\n", php.server, php.php);

    // The command-line client: what a user loading the scripts by hand meets.
    const Load latin1 = fullLoad(s, QStringLiteral("mx_bench_latin1"), " CHARACTER SET latin1", dropAll, dataAll, "", "");
    client(s, QString(), "DROP DATABASE IF EXISTS mx_bench_latin1;");
    const Load oneCommit = fullLoad(s, database, "", dropAll, dataAll, "SET autocommit=0;\n", "\nCOMMIT;\n");
    // Last of the three, so that the incremental scripts below meet the database of a full load.
    const Load load = fullLoad(s, database, "", dropAll, dataAll, "", "");
    std::printf("  load with the mariadb client, dbdel then db over the previous catalogue: %.3f s   (client start and login alone: %.3f s)\n",
                load.secs, overhead);
    // What the statements cost without a commit each, and without the conversion of every text
    // from the scripts' latin1 to the utf8mb4 of the server's default database.
    std::printf("    the same in one transaction: %.3f s\n", oneCommit.secs);
    std::printf("    the same into a latin1 database: %.3f s\n", latin1.secs);
    // The server's share: on a busy machine the wall times above wait for other work as well.
    std::printf("    server processor time of the three: %.2f s, %.2f s, %.2f s\n", load.server, oneCommit.server, latin1.server);

    // The next build changes 1,000 products of language 1.
    QFile::remove(f.shop + QStringLiteral("/db/last.mdb"));
    QFile::copy(staging, f.shop + QStringLiteral("/db/last.mdb"));
    {
        Database db = Database::open(staging);
        db.execute(QStringLiteral("UPDATE articoli SET testo1 = testo1 || ' (nuovo)' WHERE ID % 10 = 0"));
    }
    removePublishedScripts(f.site);
    const QString token2 = QStringLiteral("benchbenchbenchbenc2");
    if (!writeFileAtomic(f.site + QLatin1Char('/') + token2 + QStringLiteral(".sc"), "4\r\n"))
        return 1;
    t.restart();
    if (!EsportaDBModificati(f, token2, SqlScriptOptions{})) {
        std::fprintf(stderr, "incremental export failed\n");
        return 1;
    }
    const double diff = t.nsecsElapsed() / 1e9;
    const QByteArray incr = scripts(f.site, token2, "dbdel") + scripts(f.site, token2, "db");
    // Every row there, and the 1,000 changed ones changed.
    auto changedRows = [&](const QString& db) {
        QByteArray changed;
        client(s, db, "SELECT COUNT(*) FROM articoli WHERE testo1 LIKE '% (nuovo)';", &changed);
        return changed == QByteArray::number(kProducts / 10) && rowCount(s, db) == QByteArray::number(5 * kProducts + kDepartments);
    };
    const double incLoad = client(s, database, incr);
    const bool incOk = incLoad >= 0 && changedRows(database);
    // The full loads since the one through updatedb.php have pushed its catalogue out of the
    // server's memory: the deletions read their rows from disk, as on a server that has not
    // served the catalogue for a while. The same changes posted once more find the pages in
    // memory (deleting and inserting the same rows again leaves the same rows).
    const long long reads0 = pagesRead(s);
    const Load incPhp = php.secs >= 0 ? phpLoad(s, f, token2, QStringLiteral("mx_bench_changes"), phpDatabase) : Load{};
    const long long reads1 = pagesRead(s);
    const bool incPhpOk = incPhp.secs >= 0 && changedRows(phpDatabase);
    const Load again = incPhpOk ? phpLoad(s, f, token2, QStringLiteral("mx_bench_changes"), phpDatabase) : Load{};
    const long long reads2 = pagesRead(s);
    const bool againOk = again.secs >= 0 && changedRows(phpDatabase);
    std::printf("incremental scripts of 1,000 changed products: %.2f MB\n", incr.size() / 1e6);
    std::printf("  difference step and write: %.3f s\n", diff);
    std::printf("  load through updatedb.php: %.3f s   (goal < 0.2 s; four posts that load nothing: %.3f s)%s\n", incPhp.secs, posts.secs,
                incPhpOk ? "" : "   FAILED: the database does not hold the changed rows");
    std::printf("    server processor time %.2f s, php -S %.2f s; pages the server read from disk: %lld\n", incPhp.server, incPhp.php,
                reads1 - reads0);
    std::printf("    the same changes again, their pages in the server's memory: %.3f s   (pages read from disk: %lld)%s\n", again.secs,
                reads2 - reads1, againOk ? "" : "   FAILED: the database does not hold the changed rows");
    std::printf("  load with the mariadb client: %.3f s   (client start and login alone: %.3f s)%s\n", incLoad, overhead,
                incOk ? "" : "   FAILED: the database does not hold the changed rows");
    client(s, QString(), "DROP DATABASE mx_bench; DROP DATABASE mx_bench_php;");
    for (const char* sub : {"/mx_bench_full", "/mx_bench_empty", "/mx_bench_changes"})
        QDir(s.value(QStringLiteral("DOCROOT")) + QLatin1String(sub)).removeRecursively();
    return php.secs < 0 || load.secs < 0 || oneCommit.secs < 0 || latin1.secs < 0 || !incOk || !incPhpOk || !againOk ? 1 : 0;
}
