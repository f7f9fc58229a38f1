#pragma once
// The empty shop's database in a folder of the test's own, open as the program opens it, with
// helpers that add options and values and read both option tables back whole.
#include "common/testutil.h"
#include "platform/db/database.h"
#include "shop/shopstate.h"

#include <gtest/gtest.h>

namespace mx::test {

class OptionsShop : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeBytes(dir.file(QStringLiteral("catalog.mdb")), readBytes(builtProgramDir() + QStringLiteral("/new/catalog.mdb")));
        state.CartellaNegozio = dir.path();
        state.DatabaseNegozio = std::make_shared<Database>(Database::open(dir.file(QStringLiteral("catalog.mdb")), OpenMode::Exclusive));
        state.LinguaCorrente = 1;
        state.NumeroLingue = 1;
        state.NomiLingue = { QStringLiteral("italiano"), QString(), QString(), QString() };
    }

    Database& db() { return *state.DatabaseNegozio; }
    void sql(const QString& statement, const QList<Value>& params = {}) { db().execute(statement, params); }

    // A new option named name (in language 1) and its number.
    qint64 option(const QString& name)
    {
        sql(QStringLiteral("INSERT INTO opzioni (nome) VALUES (?)"), { Value(name) });
        return db().scalar(QStringLiteral("SELECT ID FROM opzioni WHERE rowid = ?"), { Value(db().lastInsertRowId()) }).toInt();
    }
    // A new value of option opId with its text in language 1 and its price difference.
    qint64 value(qint64 opId, const QString& text, double price = 0, const QString& mark = QString())
    {
        sql(QStringLiteral("INSERT INTO dettagliop (OpID, testo, prezzo, selezionato) VALUES (?, ?, ?, ?)"),
            { Value(opId), Value(text), Value(Currency::fromDouble(price)), mark.isNull() ? Value() : Value(mark) });
        return db().lastInsertRowId();
    }
    // Options 1, 5 and 7 only, the last with two values: numbers with gaps, so that the row
    // numbers (1, 2, 3) are no longer the options' numbers.
    void numeriConBuchi()
    {
        sql(QStringLiteral("DELETE FROM opzioni WHERE ID > 1"));
        sql(QStringLiteral("DELETE FROM dettagliop"));
        sql(QStringLiteral("INSERT INTO opzioni (ID, nome) VALUES (5, 'Colore'), (7, 'Misura')"));
        value(7, QStringLiteral("S"));
        value(7, QStringLiteral("M"), 0, QStringLiteral("."));
    }
    // Both option tables, row for row.
    QList<QList<Value>> tables()
    {
        return db().query(QStringLiteral("SELECT * FROM opzioni ORDER BY ID"))
            + db().query(QStringLiteral("SELECT * FROM dettagliop ORDER BY ID"));
    }

    TempDir dir;
    ShopState state;
};

} // namespace mx::test
