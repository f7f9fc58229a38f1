/*
 * Prepares a build's staging database and fills tables of it from the shop database.
 * copyEmptyStagingDatabase comes first: it replaces the staging file with the shop's new.mdb and
 * adds the page index. seedStagingDepartments copies each department with its VAT as a fraction
 * and a price multiplier per price list, and fillOptionCodes copies the option codes in use
 * through an attached connection. optionGroupsInUse collects the option groups the products use,
 * and fillOptionNames writes named option rows through the build's staging writer. Each filler
 * yields a digest of the rows it wrote.
 */
#include "sitebuild/stagingseed.h"

#include "sitebuild/buildmemo.h"
#include "sitebuild/languagesession.h"
#include "generation/cartscripts.h"
#include "generation/cartscripts_settings.h"
#include "generation/expander_db.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/files.h"
#include "shop/shopstate.h"

#include <QSet>

#include <cstring>
#include <vector>

namespace mx {

void copyEmptyStagingDatabase(const ShopState& shop)
{
    const QString empty = joinPath(shop.CartellaNegozio, QStringLiteral("new.mdb"));
    if (!fileExists(empty))
        throw BuildError(53, QStringLiteral("File non trovato: ") + empty);
    const QString staging = stagingDatabasePath(shop.CartellaNegozio);
    if (!copyFile(empty, staging))
        throw BuildError(75, QStringLiteral("Errore di accesso al percorso/file: ") + staging);
    // The key by page and sub-page that the department pages read by, also where the shop's
    // new.mdb dates from before it.
    Database db = Database::open(staging);
    QStringList indexes; // made by one script: each schema change renews the type checks
    for (const QString& t : db.tableNames()) {
        // Only articoli tables having both pagina and sottopagina get the index, so tables of an
        // older layout are left as they are.
        if (!t.startsWith(QLatin1String("articoli"), Qt::CaseInsensitive))
            continue;
        const TableDef def = db.tableDef(t);
        if (!def.field(QStringLiteral("pagina")) || !def.field(QStringLiteral("sottopagina")))
            continue;
        // The index is named after its table, quoted because of the dot: table articoli gives
        // "articoli.pagina"; IF NOT EXISTS leaves an index already in new.mdb alone.
        const QString index = QLatin1Char('"') + t + QStringLiteral(".pagina\"");
        indexes << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON \"%2\" (pagina, sottopagina);").arg(index, t);
    }
    if (!indexes.isEmpty())
        db.executeScript(indexes.join(QLatin1Char('\n')));
    db.close();
}

QByteArray seedStagingDepartments(const ShopState& shopState, const BuildSettings& settings)
{
    Digest digest;
    const auto& lists = settings.suffissiListino;
    const float factor = settings.shopDiscount;
    // The placeholders match the columns one for one: ID, nascosto, iva, then sconto and
    // inaccessibile for each price-list suffix in suffissiListino order.
    QStringList columns{QStringLiteral("ID"), QStringLiteral("nascosto"), QStringLiteral("iva")};
    for (const QString& s : lists)
        columns << QStringLiteral("sconto") + s << QStringLiteral("inaccessibile") + s;
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString insert = QStringLiteral("INSERT INTO categorie (") + columns.join(QLatin1Char(','))
        + QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QStringLiteral(")");

    Database staging = Database::open(stagingDatabasePath(shopState.CartellaNegozio));
    // All inserts share one transaction, committed after the last department.
    staging.setSynchronous(false);
    Recordset shop = shopState.DatabaseNegozio->openRecordset(QStringLiteral("categorie"), RecordsetType::Snapshot);
    Transaction tx(staging);
    for (; !shop.eof(); shop.moveNext()) {
        QList<Value> row{shop.value(QStringLiteral("ID")), shop.value(QStringLiteral("nascosto"))};
        const Value iva = shop.value(QStringLiteral("iva"));
        // The stored percentage is written as a fraction: 22 becomes 0.22; Null stays Null.
        row << (iva.isNull() ? Value() : Value(iva.toDouble() / 100.0));
        for (const QString& s : lists) {
            const Value discount = shop.value(QStringLiteral("sconto") + s);
            // The shop factor is combined with the department's discount: factor 0.9 and discount
            // 10 give 0.9 × 90 / 100 = 0.81; a Null discount leaves the factor as it is.
            float multiplier = factor;
            if (!discount.isNull())
                multiplier = factor * (100.0f - float(discount.toDouble())) / 100.0f;
            row << Value(multiplier) << shop.value(QStringLiteral("inaccessibile") + s);
        }
        staging.execute(insert, row);
        // The digest takes each row as inserted, in the order the snapshot gives the departments.
        for (const Value& v : row)
            digest.add(v);
    }
    tx.commit();
    shop.close();
    staging.close();
    return digest.result();
}

QByteArray fillOptionCodes(const ShopState& shopState)
{
    QString used;
    // The condition covers opzione1 and opzione1_1 to opzione1_9 joined by OR, so a code is copied
    // only when its OpID appears in one of those ten columns.
    for (int d = 0; d <= 9; ++d) {
        const QString column = d == 0 ? QStringLiteral("opzione1") : QStringLiteral("opzione1_%1").arg(d);
        if (!used.isEmpty())
            used += QStringLiteral(" OR ");
        used += QStringLiteral("dettagliop.OpID IN (SELECT %1 FROM articoli)").arg(column);
    }
    Database& shop = *shopState.DatabaseNegozio;
    ScopedAttach attach(shop, stagingDatabasePath(shopState.CartellaNegozio), QStringLiteral("ext"));
    // OR IGNORE drops rows that break a constraint of ext.opcodici; rows with an empty code or
    // OpID 1 are never taken.
    shop.execute(QStringLiteral("INSERT OR IGNORE INTO ext.opcodici (ID, codice, OpID) SELECT ID, "
                                "TRIM(dettagliop.codice) AS codice, OpID FROM dettagliop WHERE codice <> '' "
                                "AND dettagliop.OpID <> 1 AND (")
                 + used + QStringLiteral(")"));
    Digest digest;
    // The digest reads the whole table back in insertion order, rows already there included.
    for (const auto& row : shop.query(QStringLiteral("SELECT * FROM ext.opcodici ORDER BY rowid")))
        for (const Value& v : row)
            digest.add(v);
    return digest.result();
}

QList<QList<qint64>> optionGroupsInUse(Database& shop)
{
    // The groups each option column uses (values above 1), each column's in the order the
    // products first use them: one pass over the products for the forty columns.
    QStringList select;
    // Forty columns: opzione1 to opzione4, each bare and with suffixes _1 to _9. CASE turns values
    // of 1 or less into NULL, and the default case below skips them.
    for (int slot = 1; slot <= 4; ++slot) {
        for (int d = 0; d <= 9; ++d) {
            const QString column = d == 0 ? QStringLiteral("opzione%1").arg(slot)
                                          : QStringLiteral("opzione%1_%2").arg(slot).arg(d);
            select << QStringLiteral("CASE WHEN %1 > 1 THEN %1 END").arg(column);
        }
    }
    QList<QList<qint64>> columns(select.size());
    std::vector<QSet<qint64>> seen(static_cast<size_t>(select.size()));
    shop.forEachStoredRow(QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM articoli"),
                          {}, [&](const QList<Database::StoredColumn>& row) {
                              for (qsizetype i = 0; i < row.size(); ++i) {
                                  const Database::StoredColumn& c = row[i];
                                  qint64 id = 0;
                                  // The storage code tells how the raw bytes hold the value: 1 is
                                  // read as the eight bytes of an integer, 2 as a double converted
                                  // through Value, and 3 as UTF-8 text; any other code skips the
                                  // column.
                                  switch (c.storage) {
                                  case 1: // an integer, as stored
                                      std::memcpy(&id, c.bytes.data(), sizeof id);
                                      break;
                                  case 2: { // a real
                                      double v = 0;
                                      std::memcpy(&v, c.bytes.data(), sizeof v);
                                      id = Value(v).toInt();
                                      break;
                                  }
                                  case 3: // a text
                                      id = Value(QString::fromUtf8(c.bytes)).toInt();
                                      break;
                                  default: // not used (null)
                                      continue;
                                  }
                                  if (!seen[size_t(i)].contains(id)) {
                                      seen[size_t(i)].insert(id);
                                      columns[i].append(id);
                                  }
                              }
                          });
    return columns;
}

void fillOptionNames(LanguageSession& session)
{
    const QString suffix = session.language().suffisso;
    const QString table = QStringLiteral("opzioni") + suffix;
    Database& shop = *session.shop().DatabaseNegozio;
    // The rows are made here, from the language's own connection to the shop database, and
    // written by the build's staging writer after what it was given before; a group is looked
    // for among the rows the table holds and those made before it.
    QList<QList<Value>> rows;
    // made spans every group, so an option id listed in two groups is named and written once, at
    // its first place.
    QSet<qint64> made;
    Digest digest;
    for (const QList<qint64>& ids : session.settings().gruppiOpzioni) {
        for (const qint64 id : ids) {
            if (made.contains(id))
                continue;
            made.insert(id);
            const QString name = CreaNomeOpzione(shop, id, suffix);
            rows.append({Value(id), Value(name),
                         Value(InserisciOpzione(shop, session.shop(), session.settingsRecord(), id, suffix, name))});
            for (const Value& v : rows.last())
                digest.add(v);
        }
    }
    session.memo().optionNames = digest.result();
    // The lambda holds its own copies of table and the moved rows, since the staging writer runs
    // it after the work it was given before.
    session.build().staging->run([table, rows = std::move(rows)](Database& staging) {
        const QString insert = QStringLiteral("INSERT INTO ") + table
            + QStringLiteral(" (ID, nomeopzione, opzione) VALUES (?, ?, ?)");
        QSet<qint64> done;
        // The IDs already in the table are read when the writer runs, so rows written there
        // earlier are skipped rather than inserted twice.
        for (const auto& row : staging.query(QStringLiteral("SELECT ID FROM ") + table))
            done.insert(row.first().toInt());
        for (const QList<Value>& row : rows)
            if (!done.contains(row.first().toInt()))
                staging.execute(insert, row);
    });
}

} // namespace mx
