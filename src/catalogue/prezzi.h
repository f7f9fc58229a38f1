#pragma once
// Price lists changed in bulk: the percentage entry shared by "Replica listino..." and
// "Modifica prezzi...", the price calculation, the replication of one list into others and the
// variation of lists in place. Each run is one transaction: a failure that stops it rolls back
// everything and reaches the caller as a DbError, so a run repeated after an interruption
// never applies its percentage twice. A single value a column refuses (a trigger, a range) is
// skipped and the run goes on. A row whose values do not change is not rewritten.
#include "platform/db/value.h"

#include <QChar>
#include <QList>
#include <QString>
#include <optional>

namespace mx {

class Database;

inline const QString kPercentualeNonValida =
    QStringLiteral("Percentuale non valida (deve essere compresa tra -100 e +100)");

// The seventeen entries of the percentage box, "-50" .. "+50".
QStringList vociVariazione();

// The key filter of the percentage box: the character to insert for typed at caret in text,
// or a null QChar to discard it. "." becomes the decimal separator ","; digits and backspace
// pass; the separator only once; "+" or "-" only at the start of a text without a sign.
QChar filtraTastoVariazione(const QString& text, int caret, QChar typed);

// The percentage typed by the user (Italian form) as a single; nullopt when it is not a
// number. Whether it lies in -100..100 is the caller's check (percentualeValida).
std::optional<float> leggiPercentuale(const QString& text);
bool percentualeValida(float v);
// The factor of a percentage, v / 100 + 1 in single precision (0 for -100, 2 for +100).
float fattoreVariazione(float v);

// The price calculation: value as Currency (Null or not a number gives 0), times factor in
// double precision back to Currency, rounded to cents and with tondi to a whole number, ties
// to even. nullopt when the result is beyond the Currency range (the value is then skipped).
std::optional<Currency> calcolaPrezzo(const Value& value, float factor, bool tondi);

// Column of price-type family F ("prezzo", "offerta", ...) in list n (1..10).
QString colonnaListino(const QString& family, int n);
// Option slot k (1..4) of list n: "opzione1", "opzione1_1" .. "opzione4_9".
QString colonnaOpzione(int k, int n);

struct SceltaReplicaListino {
    int origine = 0;            // 1..10
    QList<int> destinazioni;    // lists 1..10, ascending, none equal to origine
    float fattore = 1;
    bool offerte = false, scq = false, varianti = false, tondi = false;
    bool scontiReparti = false, restrizioni = false, scontiImporto = false;
};

// Fills the destination lists from the source list: products, then departments, then the
// shop's discounts by amount, as the choice asks. One transaction; DbError when it stops.
void replicaListino(Database& db, const SceltaReplicaListino& scelta);

struct SceltaVariazione {
    QString reparto;            // the department whose own products change; empty: the whole shop
    QList<int> listini;         // lists 1..10
    float fattore = 1;
    bool offerte = false, varianti = false, tondi = false;
};

// What a variation with variants would also reach: the options of the change and the warning
// lines for options used outside the chosen lists or department.
struct AnalisiVarianti {
    QList<qint64> opzioni;      // the options whose values will change (never option 1)
    QString avvisi;             // "" or one or two lines, each after CR LF
};
AnalisiVarianti analizzaVarianti(Database& db, const SceltaVariazione& scelta);
// The question asked before a variation whose options reach beyond the choice.
QString domandaVarianti(const QString& avvisi);

// Changes the chosen lists' prices (and offers) of the products in scope and, with variants,
// the prices of the values of opzioni. One transaction; DbError when it stops.
void modificaPrezzi(Database& db, const SceltaVariazione& scelta, const QList<qint64>& opzioni);

} // namespace mx
