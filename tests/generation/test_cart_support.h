#pragma once
// Support of the checkout-script tests: a private copy of the empty shop's database, the shop
// state of a euro shop, a settings record from a table of values, and the syntax checks of
// generated JavaScript (node --check) and PHP (php -l).
#include "common/testutil.h"
#include "generation/cartscripts_settings.h"
#include "platform/db/database.h"
#include "platform/db/datasource.h"
#include "shop/currency.h"
#include "shop/shopstate.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <ostream>

namespace mx::test {

// catalog.mdb of a new shop (with its sample payment, countries, zones and options), copied
// into a temporary shop folder and opened as the open shop opens it.
struct CheckoutShop {
    TempDir dir;
    Database db;
    ShopState state;

    CheckoutShop()
    {
        const QString path = dir.file(QStringLiteral("catalog.mdb"));
        writeBytes(path, readBytes(builtProgramDir() + QStringLiteral("/new/catalog.mdb")));
        db = Database::open(path, OpenMode::Exclusive);
        state.CartellaNegozio = dir.path();
        state.CartellaSito = dir.file(QStringLiteral("online"));
        // A euro shop with dollars beside, both with decimals, in Italian notation: the record
        // says so and the currencies follow it as at the shop's load.
        sql(QStringLiteral("UPDATE generale SET valuta1 = ?, valuta2 = '$', decimali1 = 1, decimali2 = 1, notazione = 0"),
            {Value(QStringLiteral("\u20ac"))});
        DataSource generale;
        generale.setDatabase(db);
        generale.setRecordSource(QStringLiteral("generale"));
        generale.refresh();
        applyCurrencyFields(currencyFields(generale), state);
        generale.close();
    }
    // Runs one statement (values bound) on the shop database.
    void sql(const QString& statement, const QList<Value>& params = {}) { db.execute(statement, params); }
};

// An amount for a currency column (plain SQL writes currency as ten-thousandths).
inline Value money(double v) { return Value(Currency::fromDouble(v)); }

// A settings record whose columns are the given values (the others Null).
inline SettingsRecord settings(const QMap<QString, Value>& values)
{
    return SettingsRecord([values](const QString& column) { return values.value(column); });
}

inline bool toolAvailable(const char* name)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

// Runs program with arguments over a file holding bytes: "" when it exits with 0, else what it said.
inline QString checkFile(const QString& program, QStringList args, const QString& fileName, const QByteArray& bytes)
{
    TempDir dir;
    const QString path = dir.file(fileName);
    writeBytes(path, bytes);
    args << path;
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000) || !p.waitForFinished(30000))
        return program + QStringLiteral(" did not run");
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
}

// node --check over a script (UTF-8 text).
inline QString nodeCheck(const QString& script)
{
    return checkFile(QStringLiteral("node"), {QStringLiteral("--check")}, QStringLiteral("script.js"), script.toUtf8());
}

// php -l over PHP source (UTF-8 text).
inline QString phpCheck(const QString& source)
{
    return checkFile(QStringLiteral("php"), {QStringLiteral("-n"), QStringLiteral("-l")}, QStringLiteral("page.php"), source.toUtf8());
}

} // namespace mx::test
