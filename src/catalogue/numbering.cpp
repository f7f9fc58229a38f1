/*
 * Builds each operation as SQL over an Insieme, which holds a table, a filter, its bound values
 * and an order. numerate gives every row its place with ROW_NUMBER. vicini and estremo read places
 * and numbers from it, rinumera and scambia rewrite ordinamento, and spazioDopo combines them. The
 * data-source helpers connect this SQL to the open record sets, and MoveFlag keeps
 * SpostamentoInCorso set for its lifetime.
 */
#include "catalogue/numbering.h"

#include "catalogue/structure.h"
#include "platform/db/datasource.h"
#include "shop/shopstate.h"

#include <limits>

namespace mx {

namespace {

// The set with each row's place: "SELECT rowid AS rid, ordinamento AS ord, pos FROM ...".
QString numerate(const Insieme& set)
{
    return QStringLiteral("SELECT rowid AS rid, ordinamento AS ord, ROW_NUMBER() OVER (ORDER BY "
                          "%1) AS pos FROM %2 WHERE %3")
        .arg(set.order, sqlIdentifier(set.table), set.where);
}

// Reads rowid, place and number in that order, so callers must select rid, pos, ord and not
// numerate's own column order.
Posto posto(const QList<Value>& row) { return Posto { row[0].toInt(), row[1].toInt(), row[2].toInt() }; }

} // namespace

Insieme articoliDi(const QString& key)
{
    return Insieme { QStringLiteral("articoli"), QStringLiteral("catID = ?"), { Value(key) }, kOrdineArticoli };
}

Insieme figliDi(const QString& parent)
{
    // The parent is bound twice; '###' stands for the root and then also matches rows whose
    // genitore is NULL.
    return Insieme { QStringLiteral("categorie"),
                     QStringLiteral("(genitore = ? OR (genitore IS NULL AND ? = '###'))"),
                     { Value(parent), Value(parent) },
                     kOrdineReparti };
}

Vicini vicini(Database& db, const Insieme& set, qint64 rowid)
{
    const QString sql = QStringLiteral("WITH r AS (%1) SELECT n.rid, n.pos, n.ord FROM r AS c JOIN r AS n "
                                       "ON n.pos BETWEEN c.pos - 1 AND c.pos + 1 WHERE c.rid = ? ORDER BY n.pos")
                            .arg(numerate(set));
    Vicini out;
    // The values for the set's where come first, then the rowid. A rowid outside the set gives no
    // rows, so riga stays empty.
    const auto rows = db.query(sql, set.params + QList<Value> { Value(rowid) });
    for (const auto& row : rows) {
        const Posto p = posto(row);
        if (p.rowid == rowid)
            out.riga = p;
    }
    // A second pass is needed because the rows arrive ordered by place, so prima comes before riga
    // is known.
    for (const auto& row : rows) {
        const Posto p = posto(row);
        if (out.riga && p.pos == out.riga->pos - 1)
            out.prima = p;
        else if (out.riga && p.pos == out.riga->pos + 1)
            out.dopo = p;
    }
    return out;
}

std::optional<Posto> estremo(Database& db, const Insieme& set, bool ultimo)
{
    const auto rows = db.query(QStringLiteral("SELECT rid, pos, ord FROM (%1) ORDER BY pos %2 LIMIT 1")
                                   .arg(numerate(set), ultimo ? QStringLiteral("DESC") : QStringLiteral("ASC")),
                               set.params);
    if (rows.isEmpty())
        return std::nullopt;
    return posto(rows[0]);
}

void rinumera(Database& db, const Insieme& set, qint64 from, qint64 base)
{
    // The numbers are whole numbers made here; only the last one could leave the column's range,
    // so that one is checked, and the rows are written without the per-row type checks.
    const qint64 rows
        = db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(sqlIdentifier(set.table), set.where),
                    set.params)
              .toInt();
    if (base + rows - from > std::numeric_limits<qint32>::max())
        throw DbError(DbErrorKind::TypeMismatch,
                      QStringLiteral("%1.ordinamento: numero fuori intervallo").arg(set.table));
    const QString table = sqlIdentifier(set.table);
    const QString sql
        = QStringLiteral("UPDATE %1 SET ordinamento = ? + r.pos FROM (SELECT rowid AS rid, ROW_NUMBER() "
                         "OVER (ORDER BY %2) AS pos FROM %1 WHERE %3) AS r WHERE %1.rowid = r.rid AND r.pos >= ?")
              .arg(table, set.order, set.where);
    // The row at place p gets the number base - from + p. With from 3 and base 10, place 3 becomes
    // 10 and place 4 becomes 11, while earlier places keep their numbers. The bound values follow
    // the placeholders: the offset, then the set's own values, then from.
    db.executeConverted(sql, QList<Value> { Value(base - from) } + set.params + QList<Value> { Value(from) });
}

void scambia(Database& db, const QString& table, const Posto& a, const Posto& b)
{
    // Row a receives b's number, and the other matched row, b, receives a's.
    db.execute(QStringLiteral("UPDATE %1 SET ordinamento = CASE WHEN rowid = ? THEN ? ELSE ? END "
                              "WHERE rowid IN (?, ?)")
                   .arg(sqlIdentifier(table)),
               { Value(a.rowid), Value(b.ordinamento), Value(a.ordinamento), Value(a.rowid), Value(b.rowid) });
}
qint64 spazioDopo(Database& db, const Insieme& set, std::optional<qint64> rowid, qint64 n)
{
    const Vicini v = rowid ? vicini(db, set, *rowid) : Vicini {};
    // Without riga, the new numbers go after the set's last row, starting from 1 for an empty set.
    if (!v.riga) {
        const std::optional<Posto> end = estremo(db, set, true);
        return end ? end->ordinamento + 1 : 1;
    }
    // One insert after another shifts the followers as soon as the first of them is reached,
    // and every time after: they end up numbered on from the last new row.
    const qint64 first = v.riga->ordinamento + 1;
    // Example: a riga numbered 5 with n = 2 gives first = 6 and the new numbers 6 and 7. A
    // follower numbered 7 would clash, so the followers are renumbered from 8; a follower at 9
    // leaves them alone.
    if (v.dopo && v.dopo->ordinamento <= first + n - 1)
        rinumera(db, set, v.dopo->pos, first + n);
    return first;
}

std::optional<qint64> rowidCorrente(DataSource& ds)
{
    if (!ds.hasCurrentRecord())
        return std::nullopt;
    return ds.recordset()->bookmark().key;
}

std::optional<qint64> rowidDi(Database& db, const QString& table, const Value& id)
{
    const Value v = db.scalar(QStringLiteral("SELECT rowid FROM %1 WHERE ID = ?").arg(sqlIdentifier(table)), { id });
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}

bool posiziona(DataSource& ds, qint64 rowid)
{
    Recordset* rs = ds.recordset();
    if (!rs)
        return false;
    try {
        rs->setBookmark(Bookmark { rowid });
    } catch (const DbError&) {
        return false;
    }
    return !ds.saveStopped();
}

bool salvaModifiche(VistaCatalogo& vista)
{
    // Stops at the first data source that cannot save, and the ones after it are left unsaved.
    for (ShopData which : { ShopData::Articoli, ShopData::Fratelli, ShopData::Categorie })
        if (!vista.dataSource(which).updateRecord())
            return false;
    return true;
}

void scartaModifiche(ShopState& state, VistaCatalogo& vista)
{
    // The flag stays set while the updates are cancelled and is cleared when the function returns.
    MoveFlag flag(state);
    for (ShopData which : { ShopData::Articoli, ShopData::Fratelli, ShopData::Categorie })
        vista.dataSource(which).cancelUpdate();
}

MoveFlag::MoveFlag(ShopState& state)
    : m_state(state)
{
    m_state.SpostamentoInCorso = true;
}
MoveFlag::~MoveFlag() { clear(); }
void MoveFlag::clear() { m_state.SpostamentoInCorso = false; }

} // namespace mx
