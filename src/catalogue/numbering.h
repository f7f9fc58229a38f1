#pragma once
// The numbering behind the structure procedures: an ordered set of rows (the siblings of a
// department, the products of one), a row's neighbours in it, the shift of the rows from a
// place on, and the exchange of two rows' numbers, each one statement on the shop database.
// Also what every procedure shares: the move flag, the save of the edits in progress and the
// positioning of a data source on a row written by SQL.
#include "platform/db/database.h"

#include <QList>
#include <QString>
#include <optional>

namespace mx {

class DataSource;
struct ShopState;
class VistaCatalogo;

// Rows of one table in one order: WHERE where (with its bound values) ORDER BY order.
struct Insieme {
    QString table;
    QString where;
    QList<Value> params;
    QString order;
};

// The products of department key; the departments under parent (under the root also those
// without a parent).
Insieme articoliDi(const QString& key);
Insieme figliDi(const QString& parent);

// A row of a set: its rowid, its place from 1 and its number (Null read as 0).
struct Posto {
    qint64 rowid = 0;
    qint64 pos = 0;
    qint64 ordinamento = 0;
};

// The row rowid of the set and the rows just before and after it; no row when rowid is not in
// the set.
struct Vicini {
    std::optional<Posto> prima, riga, dopo;
};
Vicini vicini(Database& db, const Insieme& set, qint64 rowid);
// The first or last row of the set; none when it is empty.
std::optional<Posto> estremo(Database& db, const Insieme& set, bool ultimo);

// Room for n new rows after the row rowid of the set (after its last row when rowid is none or
// not in the set): returns the first of their numbers, first .. first + n - 1. The rows that
// follow are shifted (from first + n on) only when no gap of n is left, so the numbers are those
// that n inserts, each after the one before, would give.
qint64 spazioDopo(Database& db, const Insieme& set, std::optional<qint64> rowid, qint64 n);

// Numbers the rows of the set from place from on base, base + 1, ... (one UPDATE).
void rinumera(Database& db, const Insieme& set, qint64 from, qint64 base);
// The rows a and b of table exchange their numbers (one UPDATE).
void scambia(Database& db, const QString& table, const Posto& a, const Posto& b);

// The rowid of the current record of a data source (an updatable set's bookmark); none without
// a current record.
std::optional<qint64> rowidCorrente(DataSource& ds);
// The rowid of the row of table whose ID is id; none when there is no such row.
std::optional<qint64> rowidDi(Database& db, const QString& table, const Value& id);
// Makes the row rowid current through the data source's record set (validate, save and
// reposition run as for any move). False when the set lacks it or the move was stopped.
bool posiziona(DataSource& ds, qint64 rowid);

// Saves the edits in progress of the department, sibling and product data sources before a
// command changes the structure under them; false (nothing to be done) when one cannot be saved.
bool salvaModifiche(VistaCatalogo& vista);
// Drops those edits (the record goes away): the boxes show the stored values again. The panels
// do not follow meanwhile.
void scartaModifiche(ShopState& state, VistaCatalogo& vista);

class MoveFlag;
// The selected product of department key: none when the product list shows no product of it.
std::optional<qint64> articoloSelezionato(VistaCatalogo& vista, const QString& key);
// After the commit of n new products of department key: the product list read once (bound to
// the department's products), the flag cleared, the row rowid made current, the counters up n.
void mostraArticoliNuovi(ShopState& state, MoveFlag& flag, VistaCatalogo& vista, const QString& key, qint64 rowid,
                         qint64 n);

// SpostamentoInCorso set for a guard's life (or until clear()), cleared on every way out.
class MoveFlag {
public:
    explicit MoveFlag(ShopState& state);
    ~MoveFlag();
    MoveFlag(const MoveFlag&) = delete;
    MoveFlag& operator=(const MoveFlag&) = delete;
    void clear();

private:
    ShopState& m_state;
};

} // namespace mx
