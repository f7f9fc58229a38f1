// The scripts on a real MariaDB: a full load equals the staging database, an incremental load
// on top of it equals a fresh full load of the new staging database, and every word the
// server reserves is made a usable name.
#include "common/services.h"
#include "platform/codepage.h"
#include "platform/scripted_interaction.h"
#include "publish/dbexport.h"
#include "publish/incremental.h"
#include "publish/sqlwriter.h"
#include "test_sql_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>

using namespace mx;
using namespace mx::test;

namespace {

QString dbName(const char* what)
{
    return QStringLiteral("mx_%1_%2").arg(QString::fromLatin1(what)).arg(QCoreApplication::applicationPid());
}

void recreate(const QString& name)
{
    auto r = mysql({}, "DROP DATABASE IF EXISTS " + name.toLatin1() + "; CREATE DATABASE " + name.toLatin1() + ";");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
}

// Loads a published script into the database; the drop script may meet missing tables.
void load(const QString& database, const QString& script, bool force = false)
{
    QStringList args{database};
    if (force)
        args.prepend(QStringLiteral("--force"));
    auto r = mysql(args, readBytes(script));
    if (!force) {
        ASSERT_EQ(r.exitCode, 0) << script.toStdString() << ": " << r.err.toStdString();
    }
}

QList<QByteArray> rows(const QString& database, const QString& select) { return mysqlRows(database, select); }

// A text as the server keeps it: the scripts write every line break (CR, LF, CR LF, LF CR)
// as one LF.
QString serverText(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            out += u'\n';
            if (i + 1 < text.size() && (text[i + 1] == u'\r' || text[i + 1] == u'\n') && text[i + 1] != c)
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// Every row of every table of the staging database's language, compared with MariaDB value
// by value: texts byte for byte in the code page, numbers by value, dates to the second.
void expectSameAsStaging(const QString& stagingPath, const QString& suffix, const QString& database)
{
    Database db = Database::open(stagingPath, OpenMode::Shared, true);
    for (const QString& t : selectedTables(db, suffix, false)) {
        SCOPED_TRACE(t.toStdString());
        const SqlTable table = describeTable(db, t);
        QStringList exprs;
        for (const SqlColumn& c : table.columns) {
            switch (c.kind) {
            case SqlValueKind::Text: exprs.append(QStringLiteral("HEX(CONVERT(%1 USING latin1))").arg(c.id)); break;
            case SqlValueKind::Date: exprs.append(QStringLiteral("DATE_FORMAT(%1, '%Y-%m-%d %H:%i:%s')").arg(c.id)); break;
            default: exprs.append(c.id);
            }
        }
        const QList<QByteArray> server =
            rows(database, QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(exprs.join(QLatin1Char(',')), table.id));
        const auto local = db.query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY ID").arg(t));
        ASSERT_EQ(server.size(), local.size());
        for (qsizetype r = 0; r < local.size(); ++r) {
            const QList<QByteArray> cells = server[r].split('\t');
            ASSERT_EQ(cells.size(), table.columns.size());
            for (qsizetype i = 0; i < cells.size(); ++i) {
                SCOPED_TRACE(table.columns[i].name.toStdString() + " row " + std::to_string(r));
                const Value v = local[r][i];
                const QByteArray cell = cells[i];
                if (v.isNull()) {
                    EXPECT_EQ(cell, "NULL");
                    continue;
                }
                switch (table.columns[i].kind) {
                case SqlValueKind::Text: EXPECT_EQ(cell, toCp1252(serverText(v.toString())).toHex().toUpper()); break;
                case SqlValueKind::Date: EXPECT_EQ(QString::fromLatin1(cell), v.toString()); break;
                case SqlValueKind::Bool: EXPECT_EQ(cell.toInt(), v.toBool() ? 1 : 0); break;
                case SqlValueKind::Single: EXPECT_FLOAT_EQ(cell.toFloat(), float(v.toDouble())); break;
                default: EXPECT_NEAR(cell.toDouble(), v.toDouble(), std::fabs(v.toDouble()) * 1e-13); break;
                }
            }
        }
    }
}

// Two MariaDB databases hold the same tables with the same rows.
void expectSameDatabases(const QString& a, const QString& b)
{
    const QList<QByteArray> tables = rows(a, QStringLiteral("SHOW TABLES"));
    EXPECT_EQ(tables, rows(b, QStringLiteral("SHOW TABLES")));
    for (const QByteArray& t : tables) {
        SCOPED_TRACE(t.constData());
        const QString select = QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(QString::fromLatin1(t));
        EXPECT_EQ(rows(a, select), rows(b, select));
        const QString create = QStringLiteral("SHOW CREATE TABLE %1").arg(QString::fromLatin1(t));
        EXPECT_EQ(rows(a, create), rows(b, create));
    }
}

// Rows that exercise the escaping beyond the fixture: every special character in texts (Ctrl-Z too).
void addDifficultRows(const QString& stagingPath)
{
    Database db = Database::open(stagingPath);
    db.execute(QStringLiteral("INSERT INTO prodotti (ID, codice, \"nome prodotto\", prezzo, visibile, novita, quantita, aggiornato, descrizione) "
                              "VALUES (10, ?, ?, ?, 1, 1, 5, '2024-02-29 23:59:59', ?)"),
               {Value(QStringLiteral("Z\\'\"")), Value(QStringLiteral("Città d'arte \\\"n\" €")), Value(Currency::fromRaw(-12345)),
                Value(QStringLiteral("a\r\nb\n\rc\r\rd\n\ne\tf\\\x1ag") + QString(40000, QLatin1Char('m')) + QStringLiteral("'"))});
}

class MariaDbLoad : public ::testing::TestWithParam<const char*> {};

TEST_P(MariaDbLoad, FullThenIncrementalEqualsAFreshFullLoad)
{
    MX_REQUIRE_SERVICES();
    Qs2 qs2{QString::fromLatin1(GetParam())};
    const SqlScriptOptions options = SqlScriptOptions::fromSettings(true);
    ScriptedInteraction user;
    BuiltShop shop(2);
    addDifficultRows(shop.staging());
    const QString full = dbName("full"), fresh = dbName("fresh");
    recreate(full);
    ASSERT_TRUE(EsportaDB(shop.folders, shop.token, options));
    for (const char* suffix : {"", "_l2"}) {
        load(full, shop.script(QStringLiteral("dbdel%1.sql").arg(QString::fromLatin1(suffix))), true);
        load(full, shop.script(QStringLiteral("db%1.sql").arg(QString::fromLatin1(suffix))));
    }
    expectSameAsStaging(shop.staging(), QString(), full);
    expectSameAsStaging(shop.staging(), QStringLiteral("_l2"), full);

    // The upload succeeded: its staging database is kept. The next build changes rows (Null to
    // a value and back, letter case only), deletes one, adds one, and draws a new token.
    QFile::copy(shop.staging(), shop.db(QStringLiteral("last.mdb")));
    {
        Database db = Database::open(shop.staging());
        db.executeScript(QStringLiteral(
            "UPDATE prodotti SET prezzo = 130000, descrizione = 'nuova' || char(13) || char(10) || 'riga' WHERE ID = 1;"
            "DELETE FROM prodotti WHERE ID = 2;"
            "INSERT INTO prodotti (ID, codice, prezzo, visibile, novita, quantita, aggiornato) "
            "  VALUES (3, 'C3', 10000, 1, 0, 1, '2024-06-01 10:00:00');"
            "UPDATE reparti SET nome = 'Nuovo' WHERE ID = 7;"
            "UPDATE reparti SET nome = 'CAFFÈ & TÈ' WHERE ID = 2;"
            "UPDATE prodotti_l2 SET \"Key\" = NULL WHERE ID = 1;"
            "INSERT INTO vuota VALUES (1, 'prima');"));
    }
    for (const QString& f : {QStringLiteral("db.sql"), QStringLiteral("dbdel.sql"), QStringLiteral("db_l2.sql"), QStringLiteral("dbdel_l2.sql")})
        QFile::remove(shop.script(f));
    shop.token = QStringLiteral("zyxwvutsrqponmlkjihg");
    writeBytes(shop.site(shop.token + QStringLiteral(".sc")), "2\r\n");
    ASSERT_TRUE(EsportaDBModificati(shop.folders, shop.token, options));
    for (const char* suffix : {"", "_l2"}) {
        load(full, shop.script(QStringLiteral("dbdel%1.sql").arg(QString::fromLatin1(suffix))));
        load(full, shop.script(QStringLiteral("db%1.sql").arg(QString::fromLatin1(suffix))));
    }
    expectSameAsStaging(shop.staging(), QString(), full);
    expectSameAsStaging(shop.staging(), QStringLiteral("_l2"), full);

    // A fresh full load of the new staging database.
    for (const QString& f : {QStringLiteral("db.sql"), QStringLiteral("dbdel.sql"), QStringLiteral("db_l2.sql"), QStringLiteral("dbdel_l2.sql")})
        QFile::remove(shop.script(f));
    recreate(fresh);
    ASSERT_TRUE(EsportaDB(shop.folders, shop.token, options));
    for (const char* suffix : {"", "_l2"}) {
        load(fresh, shop.script(QStringLiteral("dbdel%1.sql").arg(QString::fromLatin1(suffix))), true);
        load(fresh, shop.script(QStringLiteral("db%1.sql").arg(QString::fromLatin1(suffix))));
    }
    expectSameDatabases(full, fresh);
    EXPECT_TRUE(user.messages().isEmpty());
    mysql({}, "DROP DATABASE " + full.toLatin1() + "; DROP DATABASE " + fresh.toLatin1() + ";");
}

INSTANTIATE_TEST_SUITE_P(Terminators, MariaDbLoad, ::testing::Values("", ";\\g"),
                         [](const auto& info) { return std::string(*info.param ? "g" : "semicolon"); });

// Every keyword the server knows, made a name by the writer, works as a table, a column and a key.
TEST(MariaDbNames, EveryKeywordBecomesAUsableName)
{
    MX_REQUIRE_SERVICES();
    const QString database = dbName("names");
    recreate(database);
    QByteArray script;
    QStringList words;
    for (const QByteArray& w : rows(database, QStringLiteral("SELECT WORD FROM information_schema.KEYWORDS"))) {
        const QString word = QString::fromLatin1(w);
        if (!word.contains(QRegularExpression(QStringLiteral("^[A-Za-z_][A-Za-z_0-9]*$"))))
            continue; // operators
        words.append(word);
        const QString id = CorreggiIdentificatore(word.toLower());
        script += QStringLiteral("CREATE TEMPORARY TABLE %1 (%1 INT, b INT, KEY (%1)); DROP TEMPORARY TABLE %1;\n").arg(id).toLatin1();
    }
    ASSERT_GT(words.size(), 200);
    auto r = mysql({QStringLiteral("--force"), database}, script);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    mysql({}, "DROP DATABASE " + database.toLatin1() + ";");
}

} // namespace
